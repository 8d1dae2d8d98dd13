# Unity builds compile a target's files a few at a time, as one file: the headers and templates they
# share are compiled once per batch. The tests, benchmarks and pictures are always built so; the libraries
# when CMAKE_UNITY_BUILD is on (scripts/build's default, unless TUMBLERS_UNITY=0). In a batch, the names a
# file keeps to itself (in an anonymous namespace, or static) meet its neighbours', and so do its macros
# and its using-directives: such names carry their file's name (WorkspaceState, workspaceState()), so
# that every file joins a batch. A clash shows as a redefinition or an ambiguity in a unity build; rename
# the name, or, where a file truly cannot share a batch, list it below with the reason.
set(TUMBLERS_COMPILED_ALONE)
if(TUMBLERS_COMPILED_ALONE)
  list(TRANSFORM TUMBLERS_COMPILED_ALONE PREPEND "${PROJECT_SOURCE_DIR}/")
  set_source_files_properties(${TUMBLERS_COMPILED_ALONE}
    DIRECTORY src/platform src/system src/model src/views src/app tests bench tools/shots
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
