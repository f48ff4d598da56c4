# The Debian packages, one per program, from one build: each carries the
# copyright in Debian's machine-readable form and the changelog, names
# SAMPLEDEX_CONTACT as its maintainer and SAMPLEDEX_HOMEPAGE as its home page,
# and depends on what dpkg-shlibdeps finds its program linked to. The target
# deb writes them into the build folder; BuildDebianPackages.cmake says how
# they come out the same from one commit to the next build.
if(NOT SAMPLEDEX_CONTACT MATCHES "^[^<>]+ <[^<> ]+@[^<> ]+>$")
  message(FATAL_ERROR "SAMPLEDEX_CONTACT must read Name <address>, not '${SAMPLEDEX_CONTACT}'")
endif()
find_program(GZIP gzip REQUIRED)
find_program(DPKG dpkg REQUIRED)
find_program(DPKG_DEB dpkg-deb REQUIRED)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps REQUIRED)
find_package(Git QUIET)
execute_process(COMMAND ${DPKG} --print-architecture OUTPUT_VARIABLE debianArch OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

# The licence's permission text after its copyright line, as a copyright
# file's License paragraph: each line indented, blank lines as " .".
string(REGEX REPLACE "^.*\nCopyright [^\n]*\n\n" "" licenseText "${license}")
string(STRIP "${licenseText}" licenseText)
string(REPLACE "\n\n" "\n.\n" licenseText "${licenseText}")
string(REPLACE "\n" "\n " licenseText " ${licenseText}")
set(debianDir ${CMAKE_CURRENT_BINARY_DIR}/debian)
# The tool is built with other projects' code compiled in (the header-only
# CLI11 and nlohmann/json), so its copyright carries their notices too.
set(embeddedNotices_sampledex sampledex.embedded)
configure_file(changelog.in ${debianDir}/changelog @ONLY)
execute_process(COMMAND ${GZIP} -9nc ${debianDir}/changelog OUTPUT_FILE ${debianDir}/changelog.gz
                COMMAND_ERROR_IS_FATAL ANY)

foreach(package IN LISTS packages)
  set(embeddedLibraries "")
  if(DEFINED embeddedNotices_${package})
    file(READ ${embeddedNotices_${package}} embeddedLibraries)
  endif()
  configure_file(copyright.in ${debianDir}/${package}/copyright @ONLY)
  install(FILES ${debianDir}/${package}/copyright ${debianDir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${package})
  file(READ ${package}.description description)
  # Read here, not configured: a change to the text must configure again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${package}.description)
  string(STRIP "${description}" description)
  configure_file(control.in ${debianDir}/${package}.control @ONLY)
endforeach()

list(JOIN packages "$<SEMICOLON>" packageList)
set(debianPackageArgs -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                      -DCONTROL_DIR=${debianDir} -DPACKAGES=${packageList} -DVERSION=${PROJECT_VERSION}
                      -DARCH=${debianArch}
                      -DDPKG_DEB=${DPKG_DEB} -DDPKG_SHLIBDEPS=${DPKG_SHLIBDEPS} -DGIT=${GIT_EXECUTABLE}
                      -P ${CMAKE_CURRENT_SOURCE_DIR}/BuildDebianPackages.cmake)
add_custom_target(deb COMMAND ${CMAKE_COMMAND} -DOUTPUT_DIR=${CMAKE_BINARY_DIR} ${debianPackageArgs}
                  COMMENT "Making the Debian packages" VERBATIM)
foreach(package IN LISTS packages)
  add_dependencies(deb ${package})
  if(TARGET man-${package})
    add_dependencies(deb man-${package})
  endif()
endforeach()

# The packages of a release build, made again by the tests in a folder of their own.
if(NOT SAMPLEDEX_BUILD_TESTS OR NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  return()
endif()
set(testPackages ${CMAKE_CURRENT_BINARY_DIR}/test-packages)
set(debs "")
foreach(package IN LISTS packages)
  list(APPEND debs ${testPackages}/${package}_${PROJECT_VERSION}_${debianArch}.deb)
endforeach()
list(JOIN debs "$<SEMICOLON>" debList)
add_test(NAME packaging.deb_packages_build COMMAND ${CMAKE_COMMAND} -DOUTPUT_DIR=${testPackages} ${debianPackageArgs})
set_tests_properties(packaging.deb_packages_build PROPERTIES FIXTURES_SETUP debianPackages TIMEOUT 120)

find_program(LINTIAN lintian)
if(LINTIAN)
  add_test(NAME packaging.lintian_accepts_the_packages
           COMMAND ${CMAKE_COMMAND} -DLINTIAN=${LINTIAN} -DDEBS=${debList}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/CheckLintian.cmake)
  set_tests_properties(packaging.lintian_accepts_the_packages PROPERTIES FIXTURES_REQUIRED debianPackages
                                                                         TIMEOUT 300)
endif()

if(TARGET sampledex AND TARGET sampledex-manager)
  set(debName _${PROJECT_VERSION}_${debianArch}.deb)
  add_test(NAME packaging.deb_packages_install_and_run
           COMMAND ${CMAKE_COMMAND} -DDPKG=${DPKG} -DDPKG_DEB=${DPKG_DEB} -DROOT=${CMAKE_CURRENT_BINARY_DIR}/test-root
                   -DTOOL_DEB=${testPackages}/sampledex${debName}
                   -DEDITOR_DEB=${testPackages}/sampledex-manager${debName} -DVERSION=${PROJECT_VERSION}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/CheckDebianInstall.cmake)
  set_tests_properties(packaging.deb_packages_install_and_run PROPERTIES FIXTURES_REQUIRED debianPackages
                                                                        TIMEOUT 120)
endif()

# The second build takes every setting that shapes the programs from this one.
sampledex_add_reproducible_test(packaging.deb_packages_reproducible
  "CMAKE_BUILD_TYPE;CMAKE_C_COMPILER;CMAKE_CXX_COMPILER;CMAKE_C_FLAGS;CMAKE_CXX_FLAGS;CMAKE_EXE_LINKER_FLAGS;\
SAMPLEDEX_WERROR;SAMPLEDEX_HARDEN;SAMPLEDEX_BUILD_UI;SAMPLEDEX_BUILD_CLI;SAMPLEDEX_AUTHOR;SAMPLEDEX_URL;\
SAMPLEDEX_CONTACT;SAMPLEDEX_HOMEPAGE"
  -DPACKAGES=${debList} -DBUILD_TARGET=deb)
set_tests_properties(packaging.deb_packages_reproducible PROPERTIES FIXTURES_REQUIRED debianPackages TIMEOUT 900)
