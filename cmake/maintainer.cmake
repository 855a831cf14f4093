# Who the Debian package names as its Maintainer (and its changelog's author): sets
# DALVO_PACKAGE_MAINTAINER, "Full Name <address>". The first that is set of
#   -DDALVO_MAINTAINER=..., or DALVO_MAINTAINER in the environment when configuring;
#   DEBFULLNAME and DEBEMAIL, which Debian's own packaging tools read;
#   git's user.name and user.email in this checkout: who builds it, for a local build;
#   a line that says it is a local build.
set(DALVO_MAINTAINER "" CACHE STRING
    "The Maintainer of the Debian package, \"Full Name <address>\"; empty: found as documented")
# The placeholder that earlier versions kept in this variable counts as unset.
if(DALVO_MAINTAINER STREQUAL "Triple Dalvo developers <triple-dalvo@example.org>")
  set_property(CACHE DALVO_MAINTAINER PROPERTY VALUE "")
endif()

if(NOT DALVO_MAINTAINER STREQUAL "")
  set(maintainer "${DALVO_MAINTAINER}")
elseif(NOT "$ENV{DALVO_MAINTAINER}" STREQUAL "")
  set(maintainer "$ENV{DALVO_MAINTAINER}")
elseif(NOT "$ENV{DEBFULLNAME}" STREQUAL "" AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  find_package(Git QUIET)
  if(Git_FOUND)
    foreach(key name email)
      execute_process(
        COMMAND ${GIT_EXECUTABLE} config user.${key}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        OUTPUT_VARIABLE git_${key}
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endforeach()
  endif()
  if(NOT "${git_name}" STREQUAL "" AND NOT "${git_email}" STREQUAL "")
    set(maintainer "${git_name} <${git_email}>")
  else()
    set(maintainer "PC-Triple Dalvo local build <local-build@triple-dalvo.invalid>")
  endif()
endif()
if(NOT maintainer MATCHES "^[^<>\n]*[^<>\n ] <[^<>@\n ]+@[^<>@\n ]+>$")
  message(FATAL_ERROR "The package's Maintainer \"${maintainer}\" is not \"Full Name <address>\": "
                      "set DALVO_MAINTAINER")
endif()
set(DALVO_PACKAGE_MAINTAINER "${maintainer}")
message(STATUS "Package Maintainer: ${DALVO_PACKAGE_MAINTAINER}")
