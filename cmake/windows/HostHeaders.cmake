# A header-only library of the host for the cross build. Only its own folder of
# headers is put on the include path (a copy of the folder's link in the build
# tree), never the host's /usr/include, whose C library headers would take the
# place of the Windows ones.
function(sampledex_host_headers target folder)
  if(TARGET ${target})
    return()
  endif()
  set(staged ${CMAKE_BINARY_DIR}/host-headers/${folder})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host-headers)
  file(CREATE_LINK /usr/include/${folder} ${staged} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/host-headers)
endfunction()
