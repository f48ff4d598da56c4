cmake_minimum_required(VERSION 3.25)
# Run by CPack once it has packed the ZIP: beside it, in the folder
# CPACK_SAMPLEDEX_SOURCE_FOLDER, what the LGPL asks for with a Qt linked in
# statically, so that anyone can change that Qt and link the editor again:
#   sampledex-VERSION-source.tar.gz   the source of the commit checked out
#                                     (git archive; its header names the commit)
#   qt6-base_*.dsc, *.tar.*           the Debian source of the Qt linked in,
#                                     which dpkg-source -x unpacks with Debian's
#                                     patches applied
#   build-qt-windows                  the script that built that Qt
set(folder ${CPACK_PACKAGE_DIRECTORY}/${CPACK_SAMPLEDEX_SOURCE_FOLDER})
set(sources ${CPACK_SAMPLEDEX_SOURCE_DIR})
file(REMOVE_RECURSE ${folder})
file(MAKE_DIRECTORY ${folder})
set(name sampledex-${CPACK_SAMPLEDEX_VERSION})
execute_process(COMMAND ${CPACK_SAMPLEDEX_GIT} -C ${sources} archive --format=tar.gz --prefix=${name}/
                        --output=${folder}/${name}-source.tar.gz HEAD COMMAND_ERROR_IS_FATAL ANY)
# Without taking the index's lock, which another git in this clone may hold.
execute_process(COMMAND ${CPACK_SAMPLEDEX_GIT} --no-optional-locks -C ${sources} status --porcelain
                        --untracked-files=no OUTPUT_VARIABLE changed COMMAND_ERROR_IS_FATAL ANY)
if(changed)
  message(WARNING "${name}-source.tar.gz holds the commit checked out, not the changes made since:\n${changed}")
endif()
file(GLOB qtSource ${CPACK_SAMPLEDEX_QT_SOURCE}/qt6-base_*)
if(NOT qtSource)
  message(FATAL_ERROR "No source of the Qt linked in beside it in ${CPACK_SAMPLEDEX_QT_SOURCE} "
                      "(scripts/build-qt-windows keeps it there); the ZIP cannot go without it")
endif()
file(COPY ${qtSource} ${sources}/scripts/build-qt-windows DESTINATION ${folder})
