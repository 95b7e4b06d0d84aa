# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix, checks what lands where, and runs the
# installed pictarn-cli on a sample users root with nothing pointing it at the build
# folder: it has to find libpictarn-hotsync.so.1 in Pictarn's private library folder
# through its own run path.
#
# cmake -DBUILD_DIR=... -DCONFIG=... -DWORK_DIR=... -DPREFIX=... -DBINDIR=... -DLIBDIR=...
#       -DDATADIR=... -DMANDIR=... -DAPP_ID=... -DVERSION=... -DMAKE_SAMPLE=... -P check-install.cmake

set(library libpictarn-hotsync.so.1)
set(private_libdir ${LIBDIR}/pictarn)

function(run_checked what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}${err}")
  endif()
  set(run_out "${out}" PARENT_SCOPE)
  set(run_err "${err}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(install_args --install ${BUILD_DIR} --prefix ${PREFIX})
if(CONFIG)
  list(APPEND install_args --config ${CONFIG})
endif()
run_checked("cmake --install" ${CMAKE_COMMAND} ${install_args})

# What the install puts down, and what it must leave out.
set(present
  ${BINDIR}/pictarn
  ${BINDIR}/pictarn-cli
  ${private_libdir}/${library}
  ${DATADIR}/applications/${APP_ID}.desktop
  ${DATADIR}/metainfo/${APP_ID}.metainfo.xml
  ${DATADIR}/icons/hicolor/scalable/apps/pictarn.svg
  ${DATADIR}/bash-completion/completions/pictarn-cli
  ${MANDIR}/man1/pictarn.1.gz
  ${MANDIR}/man1/pictarn-cli.1.gz
  ${DATADIR}/doc/pictarn/copyright
  ${DATADIR}/doc/pictarn/changelog.gz)
# Nothing of the library in the system's library folder: it is private to Pictarn.
set(absent
  ${BINDIR}/pictarn-make-sample
  ${BINDIR}/${library}
  ${LIBDIR}/${library}
  ${LIBDIR}/libpictarn-hotsync.so
  ${private_libdir}/libpictarn-hotsync.so)
foreach(path IN LISTS present)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
foreach(path IN LISTS absent)
  if(EXISTS ${PREFIX}/${path} OR IS_SYMLINK ${PREFIX}/${path})
    message(FATAL_ERROR "installed but should not be: ${path}")
  endif()
endforeach()
if(NOT IS_SYMLINK ${PREFIX}/${private_libdir}/${library})
  message(FATAL_ERROR "${private_libdir}/${library} is not the link to the versioned library")
endif()

# The installed programs see neither the build folder nor a library path.
unset(ENV{LD_LIBRARY_PATH})
unset(ENV{PICTARN_HOTSYNC_ROOT})
set(cli ${PREFIX}/${BINDIR}/pictarn-cli)

run_checked("pictarn-cli --version" ${cli} --version)
if(NOT run_out STREQUAL "pictarn-cli ${VERSION}\n")
  message(FATAL_ERROR "pictarn-cli --version printed \"${run_out}\"")
endif()

set(sample ${WORK_DIR}/sample)
run_checked("pictarn-make-sample" ${MAKE_SAMPLE} ${sample})

# The loader's trace names the library file it opened.
set(ENV{LD_DEBUG} libs)
run_checked("pictarn-cli users" ${cli} --root ${sample} users)
unset(ENV{LD_DEBUG})
if(NOT run_err MATCHES "calling init: ([^\n]*/${library})\n")
  message(FATAL_ERROR "pictarn-cli did not load ${library}:\n${run_err}")
endif()
file(REAL_PATH ${CMAKE_MATCH_1} loaded)
file(REAL_PATH ${PREFIX}/${private_libdir}/${library} installed)
if(NOT loaded STREQUAL installed)
  message(FATAL_ERROR "pictarn-cli loaded ${loaded}, not the installed ${installed}")
endif()

# One line per sample user: ID, name, photo count.
set(names)
string(REGEX MATCHALL "[^\n]+" lines "${run_out}")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[0-9]+\t([^\t]+)\t[0-9]+$")
    message(FATAL_ERROR "pictarn-cli users printed an odd line: \"${line}\"")
  endif()
  list(APPEND names "${CMAKE_MATCH_1}")
endforeach()
if(NOT names STREQUAL "Alice Treo;Bob Zire;Carol Palm;Dana Card")
  message(FATAL_ERROR "pictarn-cli users listed \"${names}\":\n${run_out}")
endif()

# Decoding works from the install too: the Treo user's image library.
run_checked("pictarn-cli photos" ${cli} --root ${sample} photos --user "Alice Treo")
if(NOT run_out MATCHES "^name\tcategory\tcaptured\tsize\twidth\theight\tstore\n"
   OR NOT run_out MATCHES "\n[^\n]+\t640\t480\timagelib\n")
  message(FATAL_ERROR "pictarn-cli photos printed:\n${run_out}")
endif()

# The desktop entry hands a folder dropped onto the launcher to the program.
file(STRINGS ${PREFIX}/${DATADIR}/applications/${APP_ID}.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=pictarn %f")
  message(FATAL_ERROR "the desktop entry runs \"${exec}\", not \"pictarn %f\"")
endif()
