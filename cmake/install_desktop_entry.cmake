# Run by `cmake --install` (see Install.cmake): writes the desktop entry that names the installed app by
# its path, known only now (--prefix may change it), links the app into the prefix's bin folder and
# refreshes the desktop's table of which entry opens which kind of link. Reads TUMBLERS_SOURCE_DIR,
# TUMBLERS_BUNDLE_DESTINATION, TUMBLERS_BUNDLE_IDENTIFIER, TUMBLERS_DATADIR and TUMBLERS_BINDIR.

# One argument of an entry's Exec key, written as the Desktop Entry rules read it back: quoted when it
# holds a reserved character, with `"`, backquote, `$` and `\` escaped inside the quotes; every `%`
# doubled (a field code is a `%` and a letter); then the string value's own escapes. Unquoted where
# nothing calls for quotes, since some openers take the first word as it stands.
function(tumblers_desktop_exec_argument out argument)
  set(text "${argument}")
  string(REGEX MATCH "[][ \t\n\r\"'\\\\><~|&;$*?#()`]" reserved "${text}")
  if(NOT reserved STREQUAL "")
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "`" "\\`" text "${text}")
    string(REPLACE "$" "\\$" text "${text}")
    set(text "\"${text}\"")
  endif()
  string(REPLACE "%" "%%" text "${text}")
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(app "${CMAKE_INSTALL_PREFIX}/${TUMBLERS_BUNDLE_DESTINATION}/Tumblers")
set(applications "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${TUMBLERS_DATADIR}/applications")
tumblers_desktop_exec_argument(TUMBLERS_INSTALLED_APP "${app}")
configure_file("${TUMBLERS_SOURCE_DIR}/src/app/desktop/${TUMBLERS_BUNDLE_IDENTIFIER}.desktop.in"
  "${applications}/${TUMBLERS_BUNDLE_IDENTIFIER}.desktop" @ONLY)
message(STATUS "Installing: ${applications}/${TUMBLERS_BUNDLE_IDENTIFIER}.desktop")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${TUMBLERS_BINDIR}")
file(CREATE_LINK "${app}" "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${TUMBLERS_BINDIR}/Tumblers" SYMBOLIC)
find_program(update_desktop_database update-desktop-database)
if(update_desktop_database AND NOT "$ENV{DESTDIR}")
  execute_process(COMMAND "${update_desktop_database}" -q "${applications}")
endif()
