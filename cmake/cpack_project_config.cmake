# Read by cpack before it builds a package. Without dpkg-shlibdeps the .deb would name none of
# the libraries the game needs and install broken, so refuse to build it.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  find_program(DALVO_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT DALVO_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps not found: install dpkg-dev to build the package")
  endif()
endif()

# cpack's own dates (of the archive's members and of the files in them) come from
# SOURCE_DATE_EPOCH; the one found when configuring is the last commit's, as the changelog's.
if(NOT "${CPACK_DALVO_SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_DALVO_SOURCE_DATE_EPOCH}")
endif()

# A package holds the icon at every size, whatever machine builds it.
if(NOT CPACK_DALVO_ICON_PICTURES)
  message(FATAL_ERROR "rsvg-convert not found: install librsvg2-bin to build the package, "
                      "which holds the icon rendered at every size")
endif()
