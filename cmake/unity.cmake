# Unity builds of the development build: a target's sources compiled a batch at a time, so
# that the headers they share (GoogleTest's above all) are read and their templates compiled
# once a batch instead of once a file.
#
# A source that sees the curses headers, directly or through a header of the project, is left
# out of the batches: curses and terminfo define macros (`lines`, `columns`, `move`, `clear`,
# ...) that would break every file after it in its batch.
set(DALVO_CURSES_INCLUDE_PATTERN "#include <(n?curses|term)\\.h>")

# Whether FILE includes the curses headers, following its includes of the project's headers
# ("folder/name.h", from DIRECTORIES). Each header is read once a configure (the answers are
# kept in global properties); the include rules forbid circles among files.
function(dalvo_sees_curses file directories out)
  get_property(known GLOBAL PROPERTY dalvo_sees_curses:${file} SET)
  if(known)
    get_property(answer GLOBAL PROPERTY dalvo_sees_curses:${file})
    set(${out} ${answer} PARENT_SCOPE)
    return()
  endif()
  set(answer FALSE)
  file(STRINGS ${file} includes REGEX "^#include [<\"]")
  foreach(line IN LISTS includes)
    if(line MATCHES "${DALVO_CURSES_INCLUDE_PATTERN}")
      set(answer TRUE)
      break()
    endif()
    if(line MATCHES "^#include \"([^\"]+)\"")
      set(sees FALSE)
      foreach(directory IN LISTS directories)
        set(header ${directory}/${CMAKE_MATCH_1})
        if(EXISTS ${header})
          dalvo_sees_curses(${header} "${directories}" sees)
          break()
        endif()
      endforeach()
      if(sees)
        set(answer TRUE)
        break()
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY dalvo_sees_curses:${file} ${answer})
  set(${out} ${answer} PARENT_SCOPE)
endfunction()

# Builds TARGET in batches of BATCH_SIZE sources, the curses sources one by one.
function(dalvo_unity_build target batch_size)
  if(NOT DALVO_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch_size})
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(directories ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE ${source})
      set(source ${source_dir}/${source})
    endif()
    dalvo_sees_curses(${source} "${directories}" sees)
    if(sees)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
