# Adds the folder when it holds a CMakeLists.txt, so a part of the tree can be
# built before its neighbours exist.
function(sampledex_add_if_present folder)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
    add_subdirectory(${folder})
  endif()
endfunction()

# Adds every subfolder of the current folder that holds a CMakeLists.txt
# (tests/<unit>, bench/<unit>, fuzz/<unit>).
function(sampledex_add_children)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    sampledex_add_if_present(${child})
  endforeach()
endfunction()
