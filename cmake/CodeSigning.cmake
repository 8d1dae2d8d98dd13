# Code signing of the simulated Mac. The build signs the executables that speak for the app: it writes a
# signature record (identifier, team, anchor, digest of the file) into the signatures folder, which stands
# in for the certificate chain. The stand-in's code-signing check trusts only records found there.
set(TUMBLERS_BUNDLE_IDENTIFIER "com.wrenfield.Tumblers" CACHE STRING "The app's bundle identifier, as its signature carries it")
set(TUMBLERS_TEAM_IDENTIFIER "WRENFIELD1" CACHE STRING "The maker's developer team: the organisational unit of the leaf certificate")
set(TUMBLERS_SIGNATURES_DIR "${PROJECT_BINARY_DIR}/signatures")

# Signs `target` after every link as `identifier` of `team`.
function(tumblers_sign target identifier team)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -DFILE=$<TARGET_FILE:${target}>
      -DRECORD=${TUMBLERS_SIGNATURES_DIR}/${target}.json
      -DIDENTIFIER=${identifier}
      -DTEAM=${team}
      -P ${PROJECT_SOURCE_DIR}/cmake/sign.cmake
    VERBATIM)
endfunction()

# Updates: the feed's address (file: or https:) and the Ed25519 public key (base64 of its 32 bytes) that
# signs update archives. Both empty: the build has no updates.
set(TUMBLERS_UPDATE_FEED_URL "" CACHE STRING "The update feed's address (file: or https:); empty for no updates")
set(TUMBLERS_UPDATE_PUBLIC_KEY "" CACHE STRING "The Ed25519 public key that signs update archives, base64; empty for no updates")
