# The distribution's hardening flags for every target: fortified string and memory calls,
# the stack protector, a read-only relocation table bound at start-up (relro, bindnow) and a
# position-independent executable. They come from dpkg-buildflags where it is found, with
# every hardening feature on unless DEB_BUILD_MAINT_OPTIONS says otherwise; its -g, -O and
# -ffile-prefix-map are left out, as the build type chooses those. Elsewhere the same flags are
# used where the compiler takes them.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

function(dalvo_buildflags variable out)
  if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
    set(options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
  else()
    set(options "hardening=+all")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${options}"
            ${DALVO_DPKG_BUILDFLAGS} --get ${variable}
    OUTPUT_VARIABLE flags
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(g|O|ffile-prefix-map=)")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported()

find_program(DALVO_DPKG_BUILDFLAGS dpkg-buildflags)
if(DALVO_DPKG_BUILDFLAGS)
  dalvo_buildflags(CPPFLAGS cpp_flags)
  dalvo_buildflags(CXXFLAGS cxx_flags)
  dalvo_buildflags(LDFLAGS link_flags)
  add_compile_options(${cpp_flags} ${cxx_flags})
  add_link_options(${link_flags})
  string(JOIN " " shown ${cpp_flags} ${cxx_flags} ${link_flags})
  message(STATUS "Hardening flags from dpkg-buildflags: ${shown}")
else()
  # Undefined first: some compilers already define it, and a second definition would warn.
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  check_cxx_compiler_flag(-fstack-protector-strong DALVO_HAVE_STACK_PROTECTOR)
  if(DALVO_HAVE_STACK_PROTECTOR)
    add_compile_options(-fstack-protector-strong)
  endif()
  check_linker_flag(CXX "LINKER:-z,relro,-z,now" DALVO_HAVE_RELRO_NOW)
  if(DALVO_HAVE_RELRO_NOW)
    add_link_options("LINKER:-z,relro,-z,now")
  endif()
endif()
