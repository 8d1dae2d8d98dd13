# Code signing of the simulated Mac. The build signs the executables that speak for the app: it writes a
# signature record (identifier, team, anchor, digest of the file) into the signatures folder and signs the
# record with the build's private key, which stands in for the certificate chain. The stand-in's
# code-signing check trusts only records whose signature verifies with the public key built into it.
set(TUMBLERS_BUNDLE_IDENTIFIER "com.wrenfield.Tumblers" CACHE STRING "The app's bundle identifier, as its signature carries it")
set(TUMBLERS_TEAM_IDENTIFIER "WRENFIELD1" CACHE STRING "The maker's developer team: the organisational unit of the leaf certificate")
set(TUMBLERS_SIGNATURES_DIR "${PROJECT_BINARY_DIR}/signatures")

# The Ed25519 key that signs the records: made once per build folder, readable by its owner alone, and
# never installed. Whoever lacks it cannot write a record that the check believes.
set(TUMBLERS_RECORDS_KEY "${PROJECT_BINARY_DIR}/signing/records-key.pem")
find_program(TUMBLERS_OPENSSL openssl)
if(NOT TUMBLERS_OPENSSL)
  message(FATAL_ERROR "openssl is needed to sign the build's signature records (scripts/setup installs it)")
endif()
if(NOT EXISTS "${TUMBLERS_RECORDS_KEY}")
  get_filename_component(key_folder "${TUMBLERS_RECORDS_KEY}" DIRECTORY)
  file(MAKE_DIRECTORY "${key_folder}")
  file(CHMOD "${key_folder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(COMMAND "${TUMBLERS_OPENSSL}" genpkey -algorithm ed25519 -out "${TUMBLERS_RECORDS_KEY}.new"
    RESULT_VARIABLE made ERROR_VARIABLE why)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "could not make the records' signing key: ${why}")
  endif()
  file(CHMOD "${TUMBLERS_RECORDS_KEY}.new" FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
  file(RENAME "${TUMBLERS_RECORDS_KEY}.new" "${TUMBLERS_RECORDS_KEY}")
endif()
# Its public half, the last 32 bytes of the DER form, goes into the code-signing check.
execute_process(COMMAND "${TUMBLERS_OPENSSL}" pkey -in "${TUMBLERS_RECORDS_KEY}" -pubout -outform DER
  -out "${PROJECT_BINARY_DIR}/signing/records-key.pub.der" RESULT_VARIABLE exported ERROR_VARIABLE why)
if(NOT exported EQUAL 0)
  message(FATAL_ERROR "could not read the records' signing key ${TUMBLERS_RECORDS_KEY}: ${why}")
endif()
file(READ "${PROJECT_BINARY_DIR}/signing/records-key.pub.der" public_der HEX)
string(LENGTH "${public_der}" public_length)
math(EXPR public_start "${public_length} - 64")
string(SUBSTRING "${public_der}" ${public_start} 64 TUMBLERS_RECORDS_PUBLIC_KEY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/templates/records_key.h.in
  ${PROJECT_BINARY_DIR}/generated/signing/records_key.h @ONLY)

# Signs `target` after every link as `identifier` of `team`. A new key or a change of the signing
# script links the target again, so that its record is signed anew.
function(tumblers_sign target identifier team)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${TUMBLERS_RECORDS_KEY}" "${PROJECT_SOURCE_DIR}/cmake/sign.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -DFILE=$<TARGET_FILE:${target}>
      -DRECORD=${TUMBLERS_SIGNATURES_DIR}/${target}.json
      -DIDENTIFIER=${identifier}
      -DTEAM=${team}
      -DKEY=${TUMBLERS_RECORDS_KEY}
      -DOPENSSL=${TUMBLERS_OPENSSL}
      -P ${PROJECT_SOURCE_DIR}/cmake/sign.cmake
    VERBATIM)
endfunction()

# Updates: the feed's address (file: or https:) and the Ed25519 public key (base64 of its 32 bytes) that
# signs update archives. Both empty: the build has no updates.
set(TUMBLERS_UPDATE_FEED_URL "" CACHE STRING "The update feed's address (file: or https:); empty for no updates")
set(TUMBLERS_UPDATE_PUBLIC_KEY "" CACHE STRING "The Ed25519 public key that signs update archives, base64; empty for no updates")
