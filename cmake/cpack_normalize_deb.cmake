# Run by cpack after it wrote the .deb. cpack's ar archive takes its members' modes from the
# files it wrote them from, so from the umask; rebuilt in GNU ar's deterministic mode every
# member is rw-r--r--, owned by 0/0 and dated 0, whoever builds it and when. The members stay
# in dpkg's order: debian-binary, control, data.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  get_filename_component(work "${deb}" DIRECTORY)
  set(work "${work}/normalize")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  execute_process(COMMAND "${CPACK_DALVO_AR}" t "${deb}" OUTPUT_VARIABLE members
                  COMMAND_ERROR_IS_FATAL ANY)
  string(STRIP "${members}" members)
  string(REPLACE "\n" ";" members "${members}")
  execute_process(COMMAND "${CPACK_DALVO_AR}" x "${deb}" WORKING_DIRECTORY "${work}"
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE "${deb}")
  execute_process(COMMAND "${CPACK_DALVO_AR}" rcD "${deb}" ${members} WORKING_DIRECTORY "${work}"
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${work}")
endforeach()
