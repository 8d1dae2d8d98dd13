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
# The desktop entry, which names the installed app by its path, known only when installing.
install(CODE "
  set(TUMBLERS_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
  set(TUMBLERS_BUNDLE_DESTINATION \"${TUMBLERS_BUNDLE_DESTINATION}\")
  set(TUMBLERS_BUNDLE_IDENTIFIER \"${TUMBLERS_BUNDLE_IDENTIFIER}\")
  set(TUMBLERS_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(TUMBLERS_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install_desktop_entry.cmake\")
")
