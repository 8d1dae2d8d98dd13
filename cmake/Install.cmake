# `cmake --install build [--prefix …]`: the app's folder, which stands for its bundle (the app, the helper
# beside it, the helper's launch-daemon list, the signature records and the simulated Mac's framework),
# the app's icon and a desktop entry that opens "tumblers:" links with the app, as a second launch does.
include(GNUInstallDirs)
set(TUMBLERS_BUNDLE_DESTINATION lib/tumblers)
install(TARGETS Tumblers TumblersHelper RUNTIME DESTINATION ${TUMBLERS_BUNDLE_DESTINATION})
install(FILES $<TARGET_FILE_DIR:Tumblers>/Library/LaunchDaemons/${TUMBLERS_BUNDLE_IDENTIFIER}.helper.plist
  DESTINATION ${TUMBLERS_BUNDLE_DESTINATION}/Library/LaunchDaemons)
# The signature records of what the bundle holds, and the simulated Mac's framework: the installed app
# reads them there, not in the build.
install(FILES ${TUMBLERS_SIGNATURES_DIR}/Tumblers.json ${TUMBLERS_SIGNATURES_DIR}/tumblers_sim_framework.json
  DESTINATION ${TUMBLERS_BUNDLE_DESTINATION}/Signatures)
install(TARGETS tumblers_sim_framework LIBRARY DESTINATION ${TUMBLERS_BUNDLE_DESTINATION}/Frameworks)
install(FILES ${PROJECT_SOURCE_DIR}/src/app/desktop/${TUMBLERS_BUNDLE_IDENTIFIER}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The entry names the installed app by its path, known only when installing (--prefix may change it).
install(CODE "
  set(app \"\${CMAKE_INSTALL_PREFIX}/${TUMBLERS_BUNDLE_DESTINATION}/Tumblers\")
  set(applications \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
  # Quoted only where it holds a space (some openers take the first word as it stands).
  set(TUMBLERS_INSTALLED_APP \"\${app}\")
  string(FIND \"\${app}\" \" \" space)
  if(NOT space EQUAL -1)
    set(TUMBLERS_INSTALLED_APP \"\\\"\${app}\\\"\")
  endif()
  configure_file(\"${PROJECT_SOURCE_DIR}/src/app/desktop/${TUMBLERS_BUNDLE_IDENTIFIER}.desktop.in\"
    \"\${applications}/${TUMBLERS_BUNDLE_IDENTIFIER}.desktop\" @ONLY)
  message(STATUS \"Installing: \${applications}/${TUMBLERS_BUNDLE_IDENTIFIER}.desktop\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK \"\${app}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/Tumblers\" SYMBOLIC)
  # The desktop's table of which entry opens which kind of link.
  find_program(update_desktop_database update-desktop-database)
  if(update_desktop_database AND NOT \"\$ENV{DESTDIR}\")
    execute_process(COMMAND \"\${update_desktop_database}\" -q \"\${applications}\")
  endif()
")
