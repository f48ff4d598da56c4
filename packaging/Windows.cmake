# The Windows package: one ZIP whose folder holds both programs, a short
# README for Windows, the manuals as HTML, LICENSE and the notices of what is
# linked into them. Built here, both are linked static (the editor with the
# Qt of scripts/build-qt-windows), so they need no other file; beside the ZIP
# the package step puts what the LGPL asks for a statically linked Qt: the
# exact source of this commit, Qt's source with Debian's patches and the
# script that built it (WindowsSources.cmake). Built on Windows with a shared
# Qt, the editor gets the Qt libraries windeployqt gathers beside it.
set(installed "")
set(onlyThese ON)
set(notices ${CMAKE_CURRENT_BINARY_DIR}/notices)
file(MAKE_DIRECTORY ${notices})

# Copies a package's copyright file of this system into the notices.
function(sampledex_add_notice name file)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: it holds the notices of ${name}")
  endif()
  configure_file(${file} ${notices}/${name}.txt COPYONLY)
  set(installed ${installed} notices/${name}.txt PARENT_SCOPE)
endfunction()

foreach(program sampledex sampledex-manager)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION .)
    list(APPEND installed ${program}.exe)
  endif()
endforeach()
if(TARGET sampledex-manager)
  find_package(Qt6 REQUIRED COMPONENTS Core)
  get_target_property(qtType Qt6::Core TYPE)
endif()
if(qtType STREQUAL SHARED_LIBRARY)
  set(onlyThese OFF) # with the libraries windeployqt adds
  if(NOT TARGET Qt6::windeployqt)
    message(FATAL_ERROR "This Qt has no windeployqt to gather the editor's libraries")
  endif()
  install(CODE "execute_process(COMMAND \"$<TARGET_FILE:Qt6::windeployqt>\" --no-translations
                                        \"\${CMAKE_INSTALL_PREFIX}/sampledex-manager.exe\"
                                COMMAND_ERROR_IS_FATAL ANY)")
endif()

# The notices of a build on Debian, from the copyright files of the packages
# that gave the libraries.
if(CMAKE_CROSSCOMPILING)
  sampledex_add_notice(mingw-w64 /usr/share/doc/mingw-w64-x86-64-dev/copyright)
  sampledex_add_notice(gcc-runtime /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright)
  if(TARGET sampledex)
    sampledex_add_notice(CLI11 /usr/share/doc/libcli11-dev/copyright)
    sampledex_add_notice(nlohmann-json /usr/share/doc/nlohmann-json3-dev/copyright)
  endif()
  if(TARGET sampledex-manager)
    execute_process(COMMAND dpkg-query -W -f=\${source:Version} qt6-base-dev OUTPUT_VARIABLE qtDebianVersion
                    COMMAND_ERROR_IS_FATAL ANY)
    set(qtVersion ${Qt6Core_VERSION})
    sampledex_add_notice(Qt-copyright /usr/share/doc/qt6-base-dev/copyright)
    sampledex_add_notice(LGPL-3 /usr/share/common-licenses/LGPL-3)
    sampledex_add_notice(GPL-3 /usr/share/common-licenses/GPL-3)
  endif()
  set(sourceFolder sampledex-${PROJECT_VERSION}-windows-x86_64-source)
  configure_file(windows-notices.txt.in ${notices}/README.txt @ONLY)
  list(APPEND installed notices/README.txt)
endif()
install(DIRECTORY ${notices}/ DESTINATION notices)
configure_file(windows-readme.txt.in README.txt @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
list(APPEND installed README.txt LICENSE)

# The manuals as pages a browser shows, made from the manual pages.
find_program(MANDOC mandoc)
if(CMAKE_CROSSCOMPILING AND NOT MANDOC)
  message(FATAL_ERROR "mandoc makes the manuals of the ZIP (Debian package mandoc)")
endif()
if(MANDOC)
  set(manuals "")
  foreach(program sampledex sampledex-manager)
    set(page ${PROJECT_SOURCE_DIR}/docs/man/${program}.1)
    set(html ${CMAKE_CURRENT_BINARY_DIR}/${program}.html)
    add_custom_command(OUTPUT ${html}
                       COMMAND ${CMAKE_COMMAND} -DMANDOC=${MANDOC} -DPAGE=${page} -DOUT=${html}
                               -P ${CMAKE_CURRENT_SOURCE_DIR}/HtmlManual.cmake
                       DEPENDS ${page} ${CMAKE_CURRENT_SOURCE_DIR}/HtmlManual.cmake VERBATIM)
    list(APPEND manuals ${html})
    list(APPEND installed ${program}.html)
  endforeach()
  add_custom_target(windows_manuals ALL DEPENDS ${manuals})
  install(FILES ${manuals} DESTINATION .)
endif()
# The ZIP holds what is installed: these files, and with a static Qt nothing else.
if(SAMPLEDEX_BUILD_TESTS)
  add_test(NAME packaging.install_puts_everything_in_place
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSTAGE=${CMAKE_CURRENT_BINARY_DIR}/stage
                   "-DINSTALLED=${installed}" -DEXACT=${onlyThese} -P ${CMAKE_CURRENT_SOURCE_DIR}/CheckInstall.cmake)
  # This build's ZIP and sources against those of a second clone built in
  # another folder, each packed as the windows package preset packs it, with
  # nothing set in the environment.
  if(CMAKE_CROSSCOMPILING)
    set(settings "")
    foreach(variable SAMPLEDEX_AUTHOR SAMPLEDEX_URL SAMPLEDEX_HOMEPAGE SAMPLEDEX_QT_WINDOWS SAMPLEDEX_BUILD_UI
                     SAMPLEDEX_BUILD_CLI)
      list(APPEND settings "-D${variable}=${${variable}}")
    endforeach()
    list(JOIN settings "$<SEMICOLON>" settingList)
    add_test(NAME packaging.zip_reproducible
             COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DFIRST_BUILD=${CMAKE_BINARY_DIR}
                     -DCPACK=${CMAKE_CPACK_COMMAND} -DREBUILD_DIR=${CMAKE_CURRENT_BINARY_DIR}/rebuild
                     -DPACKAGE=sampledex-${PROJECT_VERSION}-windows-x86_64 "-DSETTINGS=${settingList}"
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/CheckWindowsZip.cmake)
    set_tests_properties(packaging.zip_reproducible PROPERTIES TIMEOUT 900)
  endif()
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME sampledex)
set(CPACK_PACKAGE_VENDOR "${SAMPLEDEX_AUTHOR}")
set(CPACK_PACKAGE_FILE_NAME sampledex-${PROJECT_VERSION}-windows-x86_64) # as the test above names it
# The cross build strips the programs as it links them (CPack's strip would
# write the time of packing into their headers): sampledex_windows_program.
if(NOT CMAKE_CROSSCOMPILING)
  set(CPACK_STRIP_FILES ON)
endif()
# Every member carries the commit's time, as the Debian packages do.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/StampWindowsPackage.cmake)
find_package(Git QUIET)
set(CPACK_SAMPLEDEX_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_SAMPLEDEX_GIT ${GIT_EXECUTABLE})
if(CMAKE_CROSSCOMPILING AND qtType STREQUAL STATIC_LIBRARY)
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/WindowsSources.cmake)
  set(CPACK_SAMPLEDEX_SOURCE_FOLDER ${sourceFolder})
  set(CPACK_SAMPLEDEX_VERSION ${PROJECT_VERSION})
  set(CPACK_SAMPLEDEX_QT_SOURCE ${qtPrefix}/source)
endif()
include(CPack)
