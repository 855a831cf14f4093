# `make install`: installs the build BUILD under DESTDIR and PREFIX (stripped where STRIP is
# ON) and writes RECORD, which `make uninstall` (cmake/uninstall.cmake) reads: every file and
# link it put there with its content's hash or its target, and every folder it had to make.
# The record is kept apart from CMake's install_manifest.txt, which `make package` writes
# again; the manifest of this install is removed, so that a later `make package` as the user
# never meets one that root wrote.
cmake_minimum_required(VERSION 3.20)
foreach(variable BUILD PREFIX RECORD)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "install_recorded.cmake needs -D${variable}=")
  endif()
endforeach()
set(component Unspecified)  # every file of the game's
set(manifest "${BUILD}/install_manifest_${component}.txt")

function(install_into destdir)
  set(strip)
  if(STRIP)
    set(strip --strip)
  endif()
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${destdir}" "${CMAKE_COMMAND}" --install "${BUILD}"
            --prefix "${PREFIX}" --component ${component} ${strip}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the install into '${destdir}${PREFIX}' failed")
  endif()
endfunction()

# What the install will put where: the same install into a scratch folder first.
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(scratch_parent "$ENV{TMPDIR}")
else()
  set(scratch_parent /tmp)
endif()
string(RANDOM LENGTH 12 token)
set(scratch "${scratch_parent}/triple-dalvo-install-${token}")
file(MAKE_DIRECTORY "${scratch}")
install_into("${scratch}")
file(REMOVE_RECURSE "${scratch}")
file(STRINGS "${manifest}" planned)

# The folders that are not there yet, which the install is about to make: every parent of
# every file, up to the root.
set(made)
foreach(path IN LISTS planned)
  get_filename_component(folder "${path}" DIRECTORY)
  while(NOT folder STREQUAL "/" AND NOT folder STREQUAL "")
    if(NOT IS_DIRECTORY "${DESTDIR}${folder}")
      list(APPEND made "${folder}")
    endif()
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)

install_into("${DESTDIR}")
file(STRINGS "${manifest}" installed)
file(REMOVE "${manifest}")

# One line each: file;SHA256;PATH, link;TARGET;PATH, or folder;;PATH. The paths are under
# DESTDIR, without it.
set(lines)
foreach(path IN LISTS installed)
  if(IS_SYMLINK "${DESTDIR}${path}")
    file(READ_SYMLINK "${DESTDIR}${path}" target)
    list(APPEND lines "link\t${target}\t${path}")
  else()
    file(SHA256 "${DESTDIR}${path}" hash)
    list(APPEND lines "file\t${hash}\t${path}")
  endif()
endforeach()
foreach(folder IN LISTS made)
  list(APPEND lines "folder\t\t${folder}")
endforeach()
list(JOIN lines "\n" text)
file(WRITE "${RECORD}" "${text}\n")
list(LENGTH installed files)
list(LENGTH made folders)
message(STATUS "Installed ${files} files, made ${folders} folders: recorded in ${RECORD}")
