# A cross build for Windows runs its programs under Wine (cmake/wine-run.sh).
# Wine's prefix is made now, once, so that the test discovery of the build,
# which gives each test program a few seconds, never waits for it.
execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c exit RESULT_VARIABLE wine_result)
if(NOT wine_result EQUAL 0)
  message(FATAL_ERROR "Wine cannot run Windows programs here: ${wine_result}")
endif()
