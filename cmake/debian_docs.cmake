# The two files Debian wants in every package's share/doc folder, made from the sources at
# configure time: `copyright`, the licence in Debian's machine-readable format, and
# `changelog.gz`, one entry for this version. Sets DALVO_COPYRIGHT and DALVO_CHANGELOG_GZ.

# Machine-readable copyright, from LICENSE: its third line, "Copyright (c) <year> <holders>",
# gives the Copyright field; the text after it is the continuation of the License field, each
# line indented by a space, an empty one written as " .".
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence_text)
if(NOT licence_text MATCHES "^[^\n]*\n\nCopyright \\(c\\) ([^\n]*)\n\n")
  message(FATAL_ERROR "LICENSE: the third line is not \"Copyright (c) <year> <holders>\"")
endif()
set(copyright_notice ${CMAKE_MATCH_1})
string(LENGTH "${CMAKE_MATCH_0}" header_length)
string(SUBSTRING "${licence_text}" ${header_length} -1 licence_text)
string(STRIP "${licence_text}" licence_text)
string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REPLACE "\n" "\n " licence_text " ${licence_text}")
set(DALVO_COPYRIGHT ${CMAKE_BINARY_DIR}/debian/copyright)
file(
  WRITE ${DALVO_COPYRIGHT}
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: triple-dalvo\n"
  "\n"
  "Files: *\n"
  "Copyright: ${copyright_notice}\n"
  "License: Expat\n"
  "${licence_text}\n")

# The entry's date is the last commit's, or SOURCE_DATE_EPOCH's where it is set, so that the
# same sources give the same package; the time of configuring only outside a git checkout.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_package(Git QUIET)
  if(Git_FOUND)
    execute_process(
      COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE commit_time
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
  endif()
endif()
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)

set(changelog ${CMAKE_BINARY_DIR}/debian/changelog)
file(
  WRITE ${changelog}
  "triple-dalvo (${PROJECT_VERSION}) unstable; urgency=medium\n"
  "\n"
  "  * Release ${PROJECT_VERSION}.\n"
  "\n"
  " -- ${DALVO_PACKAGE_MAINTAINER}  ${changelog_date}\n")
# gzip -9n, as Debian ships its changelogs: -n leaves the name and time out.
set(DALVO_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/debian/changelog.gz)
execute_process(
  COMMAND ${DALVO_GZIP} -9n -c ${changelog}
  OUTPUT_FILE ${DALVO_CHANGELOG_GZ} COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
