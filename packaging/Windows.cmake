# The Windows package: a ZIP whose one folder holds the tool, README and
# LICENSE. The tool is linked static, so it needs no other file; the editor,
# where it is built, comes with the Qt libraries windeployqt gathers.
set(installed "")
if(TARGET sampledex)
  install(TARGETS sampledex RUNTIME DESTINATION .)
  list(APPEND installed sampledex.exe)
endif()
if(TARGET sampledex-manager)
  install(TARGETS sampledex-manager RUNTIME DESTINATION .)
  list(APPEND installed sampledex-manager.exe)
  # Qt's deployment (windeployqt) puts the Qt libraries and plugins the editor
  # loads beside it.
  set(CMAKE_INSTALL_BINDIR .)
  qt_generate_deploy_app_script(TARGET sampledex-manager OUTPUT_SCRIPT deploy_editor NO_UNSUPPORTED_PLATFORM_ERROR)
  install(SCRIPT ${deploy_editor})
endif()
foreach(document README.md LICENSE)
  install(FILES ${PROJECT_SOURCE_DIR}/${document} DESTINATION .)
  list(APPEND installed ${document})
endforeach()
if(SAMPLEDEX_BUILD_TESTS)
  add_test(NAME packaging.install_puts_everything_in_place
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSTAGE=${CMAKE_CURRENT_BINARY_DIR}/stage
                   "-DINSTALLED=${installed}" -P ${CMAKE_CURRENT_SOURCE_DIR}/CheckInstall.cmake)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME sampledex)
set(CPACK_PACKAGE_VENDOR "${SAMPLEDEX_AUTHOR}")
set(CPACK_PACKAGE_FILE_NAME sampledex-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(CPack)
