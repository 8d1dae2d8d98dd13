# cmake -DFILE=… -DRECORD=… -DIDENTIFIER=… -DTEAM=… -P sign.cmake
# Writes the signature record of FILE, replacing the record of an earlier build.
file(SHA256 "${FILE}" digest)
file(SIZE "${FILE}" size)
get_filename_component(folder "${RECORD}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
file(WRITE "${RECORD}.new" "{
  \"identifier\": \"${IDENTIFIER}\",
  \"teamIdentifier\": \"${TEAM}\",
  \"anchor\": \"apple generic\",
  \"size\": ${size},
  \"sha256\": \"${digest}\"
}
")
file(RENAME "${RECORD}.new" "${RECORD}")
