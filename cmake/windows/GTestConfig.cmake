# GoogleTest and GoogleMock built with the project from the sources Debian
# ships in googletest; their own build names them GTest::gtest, GTest::gmock
# and so on, as the installed package does.
if(NOT TARGET gtest)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
