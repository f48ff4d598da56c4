# Makes the Debian packages of a built tree in OUTPUT_DIR. For each package it
# installs the component of that name stripped into a root of its own, adds
# the control file with the dependencies dpkg-shlibdeps finds and the
# checksums, and packs the root with dpkg-deb. Two runs on one commit give the
# same bytes: every file carries the commit's time (SOURCE_DATE_EPOCH when the
# environment names one), every mode is 644 or 755 whatever the umask, and
# dpkg-deb sorts the members and gives them to root.
#
# Takes BUILD_DIR, OUTPUT_DIR, SOURCE_DIR, CONTROL_DIR (the configured control
# files), PACKAGES, VERSION, ARCH, DPKG_DEB, DPKG_SHLIBDEPS and GIT.

include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)

# dpkg-shlibdeps looks for debian/control and for the packages' roots in debian/.
set(work ${OUTPUT_DIR}/debian-staging)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/debian)
file(TOUCH ${work}/debian/control)

# The dependencies of the programs in root, as a Depends field.
function(find_dependencies root out)
  file(GLOB programs RELATIVE ${work} ${root}/usr/bin/*)
  execute_process(COMMAND ${DPKG_SHLIBDEPS} -O ${programs} WORKING_DIRECTORY ${work}
                  OUTPUT_VARIABLE substitution COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "^shlibs:Depends=([^\n]*)\n.*$" "\\1" dependencies "${substitution}")
  set(${out} "${dependencies}" PARENT_SCOPE)
endfunction()

# The checksums of the files in root, and the size they take installed in
# KiB, counted as dpkg-gencontrol does: each file rounded up, each folder one.
function(list_contents root sumsOut sizeOut)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
  list(SORT files)
  list(LENGTH entries kib)
  set(sums "")
  foreach(file IN LISTS files)
    file(MD5 ${root}/${file} sum)
    string(APPEND sums "${sum}  ${file}\n")
    file(SIZE ${root}/${file} bytes)
    math(EXPR kib "${kib} - 1 + (${bytes} + 1023) / 1024")
  endforeach()
  set(${sumsOut} "${sums}" PARENT_SCOPE)
  set(${sizeOut} ${kib} PARENT_SCOPE)
endfunction()

function(make_package package)
  set(root ${work}/debian/${package})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${root} ${CMAKE_COMMAND} --install ${BUILD_DIR}
                          --prefix /usr --component ${package} --strip
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(MAKE_DIRECTORY ${root}/DEBIAN)
  find_dependencies(${root} depends)
  list_contents(${root} sums installedSize)
  file(READ ${CONTROL_DIR}/${package}.control control)
  string(CONFIGURE "${control}" control)
  file(WRITE ${root}/DEBIAN/control "${control}")
  file(WRITE ${root}/DEBIAN/md5sums "${sums}")
  execute_process(COMMAND chmod -R u=rwX,go=rX ${root} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND find ${root} -exec touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zxz --build ${root}
                          ${OUTPUT_DIR}/${package}_${VERSION}_${ARCH}.deb
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endfunction()

foreach(package IN LISTS PACKAGES)
  make_package(${package})
endforeach()
file(REMOVE_RECURSE ${work})
