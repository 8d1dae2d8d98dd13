# cmake -DFILE=… -DRECORD=… -DIDENTIFIER=… -DTEAM=… -DKEY=… -DOPENSSL=… -P sign.cmake
# Writes the signature record of FILE, signed with the build's key, replacing the record of an earlier
# build. The signature covers the record's fields as the check reads them (see signature_records.cpp).
file(SHA256 "${FILE}" digest)
file(SIZE "${FILE}" size)
get_filename_component(folder "${RECORD}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
set(anchor "apple generic")
file(WRITE "${RECORD}.signed" "Tumblers signature record\nidentifier: ${IDENTIFIER}\nteamIdentifier: ${TEAM}\nanchor: ${anchor}\nsize: ${size}\nsha256: ${digest}\n")
execute_process(COMMAND "${OPENSSL}" pkeyutl -sign -rawin -inkey "${KEY}" -in "${RECORD}.signed" -out "${RECORD}.sig"
  RESULT_VARIABLE signed ERROR_VARIABLE why)
file(REMOVE "${RECORD}.signed")
if(NOT signed EQUAL 0)
  file(REMOVE "${RECORD}.sig")
  message(FATAL_ERROR "could not sign ${FILE} with ${KEY}: ${why}")
endif()
file(READ "${RECORD}.sig" signature HEX)
file(REMOVE "${RECORD}.sig")
file(WRITE "${RECORD}.new" "{
  \"identifier\": \"${IDENTIFIER}\",
  \"teamIdentifier\": \"${TEAM}\",
  \"anchor\": \"${anchor}\",
  \"size\": ${size},
  \"sha256\": \"${digest}\",
  \"signature\": \"${signature}\"
}
")
file(RENAME "${RECORD}.new" "${RECORD}")
