# Read by cpack before it builds a package. Without dpkg-shlibdeps the .deb would name none of
# the libraries the game needs and install broken, so refuse to build it.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  find_program(DALVO_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT DALVO_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps not found: install dpkg-dev to build the package")
  endif()
endif()
