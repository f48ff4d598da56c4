# The Windows package: a ZIP whose one folder holds the tool, README and
# LICENSE. The tool is linked static, so it needs no other file. Where the
# editor is built (on Windows, with a Qt for Windows), the ZIP is the editor's,
# with the Qt libraries windeployqt gathers.
set(installed "")
if(TARGET sampledex)
  install(TARGETS sampledex RUNTIME DESTINATION .)
  list(APPEND installed sampledex.exe)
endif()
set(zipName sampledex)
set(onlyThese ON)
if(TARGET sampledex-manager)
  set(zipName sampledex-manager)
  set(onlyThese OFF) # with the libraries windeployqt adds
  install(TARGETS sampledex-manager RUNTIME DESTINATION .)
  list(APPEND installed sampledex-manager.exe)
  # Qt's windeployqt puts the Qt libraries and plugins the editor loads beside
  # it, in the installed folder and so in the ZIP.
  find_package(Qt6 REQUIRED COMPONENTS Core)
  if(NOT TARGET Qt6::windeployqt)
    message(FATAL_ERROR "This Qt has no windeployqt to gather the editor's libraries")
  endif()
  install(CODE "execute_process(COMMAND \"$<TARGET_FILE:Qt6::windeployqt>\" --no-translations
                                        \"\${CMAKE_INSTALL_PREFIX}/sampledex-manager.exe\"
                                COMMAND_ERROR_IS_FATAL ANY)")
endif()
foreach(document README.md LICENSE)
  install(FILES ${PROJECT_SOURCE_DIR}/${document} DESTINATION .)
  list(APPEND installed ${document})
endforeach()
# The ZIP holds what is installed: these files, and for the tool nothing else.
if(SAMPLEDEX_BUILD_TESTS)
  add_test(NAME packaging.install_puts_everything_in_place
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSTAGE=${CMAKE_CURRENT_BINARY_DIR}/stage
                   "-DINSTALLED=${installed}" -DEXACT=${onlyThese} -P ${CMAKE_CURRENT_SOURCE_DIR}/CheckInstall.cmake)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${zipName})
set(CPACK_PACKAGE_VENDOR "${SAMPLEDEX_AUTHOR}")
set(CPACK_PACKAGE_FILE_NAME ${zipName}-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(CPack)
