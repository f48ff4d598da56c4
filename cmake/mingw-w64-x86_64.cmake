# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (the POSIX thread
# model, which the C++ library's threads and std::filesystem need), linked
# static so that the executables carry their C and C++ runtimes and ship alone.
# Executables built here run under Wine, so CTest and test discovery run the
# Windows tests on this machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

# Libraries and headers come from the cross root only; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No link time in the programs' headers: a build of one commit gives the same
# bytes (the programs shipped are stripped as they are linked, see
# resources/windows/WindowsResources.cmake).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

# GoogleTest is built from the sources Debian ships, and the header-only
# libraries are taken from the host; cmake/windows holds their package files.
set(CMAKE_FIND_PACKAGE_PREFER_CONFIG ON)
foreach(package GTest CLI11 nlohmann_json)
  set(${package}_DIR ${CMAKE_CURRENT_LIST_DIR}/windows CACHE PATH "")
endforeach()

# Every run of a built program goes through cmake/wine-run.sh, in the Wine
# prefix of this build folder and with no Wine diagnostics in the output the
# tests compare.
find_program(SAMPLEDEX_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(SAMPLEDEX_WINE NAMES wine64 wine REQUIRED)
find_program(SAMPLEDEX_WINESERVER NAMES wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(SAMPLEDEX_WINESERVER NAMES wineserver REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all WINE=${SAMPLEDEX_WINE}
    WINESERVER=${SAMPLEDEX_WINESERVER} sh ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
