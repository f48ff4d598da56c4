# Sets SOURCE_DATE_EPOCH in the environment, unless it is set already, to the
# time of the commit checked out in SOURCE_DIR, found with GIT: the time that
# every packaged file carries.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} log -1 --format=%ct OUTPUT_VARIABLE commitTime
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "No commit to date the packages by; set SOURCE_DATE_EPOCH")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${commitTime})
endif()
