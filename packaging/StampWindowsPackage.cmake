# Run by CPack on the staged files of the ZIP before it packs them: every file
# and folder carries the commit's time (SOURCE_DATE_EPOCH when the environment
# names one) and the mode 644 or 755 whatever the umask, so two packages of
# one commit hold the same bytes. (A build on Windows itself leaves them as
# they are: it has not these tools.)
if(CMAKE_HOST_WIN32)
  return()
endif()
set(SOURCE_DIR ${CPACK_SAMPLEDEX_SOURCE_DIR})
set(GIT ${CPACK_SAMPLEDEX_GIT})
include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
execute_process(COMMAND chmod -R u=rwX,go=rX ${CPACK_TEMPORARY_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find ${CPACK_TEMPORARY_DIRECTORY} -exec touch --no-dereference
                        --date=@$ENV{SOURCE_DATE_EPOCH} {} + COMMAND_ERROR_IS_FATAL ANY)
