# Run by `cmake --install` (and by cpack) after the desktop entry is copied: points its Exec
# and TryExec, and its actions' Exec (the spoken game, the game for a screen reader), at the
# launcher's installed path. Given dalvo_bindir (the games directory, relative to the prefix
# or absolute) and dalvo_entry (the entry, relative to the prefix).
if(IS_ABSOLUTE "${dalvo_bindir}")
  set(launcher "${dalvo_bindir}/triple-dalvo-desktop")
else()
  set(launcher "${CMAKE_INSTALL_PREFIX}/${dalvo_bindir}/triple-dalvo-desktop")
endif()
if(IS_ABSOLUTE "${dalvo_entry}")
  set(entry "$ENV{DESTDIR}${dalvo_entry}")
else()
  set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${dalvo_entry}")
endif()

# Exec is a command line: a path of other characters than these is quoted, with ", `, $ and \
# escaped inside the quotes, and then, as in any value of the file, \ escaped again and %
# doubled.
set(command "${launcher}")
if(NOT command MATCHES "^[A-Za-z0-9/._+-]+$")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" command "${command}")
  set(command "\"${command}\"")
endif()
string(REPLACE "\\" "\\\\" command "${command}")
string(REPLACE "%" "%%" command "${command}")
# TryExec is a plain value, no command line: only its \ is escaped.
string(REPLACE "\\" "\\\\" try "${launcher}")

file(READ "${entry}" text)
string(REPLACE "\nExec=triple-dalvo-desktop\n" "\nExec=${command}\n" text "${text}")
foreach(mode --speech --screen-reader)
  string(REPLACE "\nExec=triple-dalvo-desktop ${mode}\n" "\nExec=${command} ${mode}\n" text
                 "${text}")
endforeach()
string(REPLACE "\nTryExec=triple-dalvo-desktop\n" "\nTryExec=${try}\n" text "${text}")
file(WRITE "${entry}" "${text}")
