# A cross build for Windows runs its programs under Wine (cmake/wine-run.sh).
# Wine's prefix is made now, once, so that the test discovery of the build,
# which gives each test program a few seconds, never waits for it.
execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c exit RESULT_VARIABLE wine_result)
if(NOT wine_result EQUAL 0)
  message(FATAL_ERROR "Wine cannot run Windows programs here: ${wine_result}")
endif()

# Wine gives Windows the code page of the Unix locale's language, and maps
# file names through the locale's character set once the C library has that
# locale. The Japanese one (code page 932) is compiled into the build folder,
# for the tests that run again under it: SAMPLEDEX_WINE_CODE_PAGE_932 is their
# environment.
set(japaneseLocales ${CMAKE_BINARY_DIR}/locales)
if(NOT EXISTS ${japaneseLocales}/ja_JP.UTF-8/LC_CTYPE)
  file(MAKE_DIRECTORY ${japaneseLocales})
  execute_process(COMMAND localedef -i ja_JP -f UTF-8 ${japaneseLocales}/ja_JP.UTF-8 RESULT_VARIABLE localeResult
                  OUTPUT_QUIET)
  if(NOT localeResult EQUAL 0)
    message(FATAL_ERROR "localedef cannot make the ja_JP.UTF-8 locale (the package locales holds its source)")
  endif()
endif()
set(SAMPLEDEX_WINE_CODE_PAGE_932 "SAMPLEDEX_WINE_LOCALE=ja_JP.UTF-8;LOCPATH=${japaneseLocales}")
