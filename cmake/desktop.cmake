# The game on a desktop: a menu entry that starts it in a terminal, through a launcher that
# keeps the scores in the user's data directory; its icon, drawn as the game's die; and the
# AppStream metainfo that software centres read.

# The launcher goes beside the game, and its manual page is the game's.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/desktop/triple-dalvo-desktop
        DESTINATION ${DALVO_INSTALL_BINDIR})
set(dalvo_launcher_page ${CMAKE_BINARY_DIR}/triple-dalvo-desktop.6.gz)
file(CREATE_LINK triple-dalvo.6.gz ${dalvo_launcher_page} SYMBOLIC)
install(FILES ${dalvo_launcher_page} DESTINATION ${DALVO_INSTALL_MAN6DIR})

# The entry names the launcher by its installed path, which is known only when installing
# (`cmake --install --prefix`, the package's /usr): a desktop's PATH may lack the games
# directory, as root's does.
set(DALVO_APPLICATIONS_DIR ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/triple-dalvo.desktop
        DESTINATION ${DALVO_APPLICATIONS_DIR})
install(
  CODE "set(dalvo_bindir \"${DALVO_INSTALL_BINDIR}\")
set(dalvo_entry \"${DALVO_APPLICATIONS_DIR}/triple-dalvo.desktop\")
include(\"${CMAKE_SOURCE_DIR}/cmake/install_desktop_entry.cmake\")")

# The icon: the drawing, and pictures of the sizes desktops look for first, rendered from it
# when rsvg-convert (librsvg2-bin) is there. Without it the drawing alone is installed, which
# every current desktop shows; the package, which must hold the same files wherever it is
# built, then refuses to be made (cmake/cpack_project_config.cmake).
set(DALVO_ICON ${CMAKE_SOURCE_DIR}/desktop/triple-dalvo.svg)
set(dalvo_icon_themes ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
install(FILES ${DALVO_ICON} DESTINATION ${dalvo_icon_themes}/scalable/apps)
find_program(DALVO_RSVG_CONVERT rsvg-convert)
if(DALVO_RSVG_CONVERT)
  set(dalvo_pictures)
  foreach(size 16 24 32 48 64 128 256)
    set(picture ${CMAKE_BINARY_DIR}/icons/${size}x${size}/triple-dalvo.png)
    add_custom_command(
      OUTPUT ${picture}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${DALVO_RSVG_CONVERT} --width ${size} --height ${size} --output ${picture}
              ${DALVO_ICON}
      DEPENDS ${DALVO_ICON}
      COMMENT "Rendering the ${size}x${size} icon"
      VERBATIM)
    list(APPEND dalvo_pictures ${picture})
    install(FILES ${picture} DESTINATION ${dalvo_icon_themes}/${size}x${size}/apps)
  endforeach()
  add_custom_target(icons ALL DEPENDS ${dalvo_pictures})
  set(CPACK_DALVO_ICON_PICTURES ON)
else()
  message(STATUS "rsvg-convert not found (package librsvg2-bin): the icon is installed as "
                 "its drawing only, and the Debian package cannot be built")
  set(CPACK_DALVO_ICON_PICTURES OFF)
endif()

# The metainfo, with the release dated as the last commit (debian_docs.cmake set
# SOURCE_DATE_EPOCH from it). The identifier and the homepage are the project's; the
# screenshot is docs/screenshot/game.png, as published beside the homepage.
set(DALVO_HOMEPAGE "https://triple-dalvo.example.org" CACHE STRING
    "The project's web address, for the package and the software centres")
set(DALVO_APPSTREAM_ID org.example.triple_dalvo)
string(TIMESTAMP DALVO_RELEASE_DATE "%Y-%m-%d" UTC)
set(DALVO_METAINFO ${CMAKE_BINARY_DIR}/desktop/${DALVO_APPSTREAM_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/desktop/triple-dalvo.metainfo.xml.in ${DALVO_METAINFO}
               @ONLY)
install(FILES ${DALVO_METAINFO} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
