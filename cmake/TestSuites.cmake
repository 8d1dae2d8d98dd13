# One ctest test per test suite of a GoogleTest program, run as `program --gtest_filter=<suite>.*`: a
# program starts in a fifth of a second, longer than most cases take, so a process per case would spend
# most of the suite's time starting. A suite's cases share one process and run in their file's order.
# After each link the program lists its suites into <program>_suites.cmake, which ctest reads.
function(tumblers_add_test_suites target)
  set(suites "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(OUTPUT ${suites}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
      ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DOUTPUT=${suites} -DLABEL=${target}
        -P ${PROJECT_SOURCE_DIR}/cmake/list_suites.cmake
    DEPENDS ${target} ${PROJECT_SOURCE_DIR}/cmake/list_suites.cmake
    VERBATIM)
  add_custom_target(${target}_suites ALL DEPENDS ${suites})
  set(include "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE "${include}" "if(EXISTS [=[${suites}]=])\n  include([=[${suites}]=])\nelse()\n  add_test([=[${target}_NOT_BUILT]=] [=[${target}_NOT_BUILT]=])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
endfunction()
