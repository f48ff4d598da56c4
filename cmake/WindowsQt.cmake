# The Qt that the editor's Windows build links: by default the one
# scripts/build-qt-windows builds from Debian's qt6-base source and keeps in
# the user's cache; SAMPLEDEX_QT_WINDOWS names another (its install prefix).
# The host's Qt of the same version lends the build its moc, rcc and uic.
set(SAMPLEDEX_QT_WINDOWS "" CACHE PATH "Install prefix of a Qt for Windows (empty: scripts/build-qt-windows's)")
set(qtPrefix "${SAMPLEDEX_QT_WINDOWS}")
if(NOT qtPrefix)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-qt-windows --prefix OUTPUT_VARIABLE qtPrefix
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
if(NOT EXISTS "${qtPrefix}/lib/cmake/Qt6/Qt6Config.cmake")
  message(FATAL_ERROR "No Qt for Windows in ${qtPrefix}. Build it with scripts/build-qt-windows "
                      "(about 40 CPU-minutes, once), or configure with -DSAMPLEDEX_BUILD_UI=OFF for the "
                      "core and the tool alone.")
endif()
# As Qt's own toolchain file does: the prefix is a root of the cross build's
# search, its lib/cmake where packages are looked for.
list(PREPEND CMAKE_FIND_ROOT_PATH "${qtPrefix}")
list(PREPEND CMAKE_PREFIX_PATH "${qtPrefix}/lib/cmake")
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)
