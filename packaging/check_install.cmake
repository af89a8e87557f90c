# Installs the build into a fresh folder and checks that a person would find every piece:
#   cmake -DBUILD_DIR=... -DPREFIX=... -DWITH_MAN=ON|OFF -DWITH_DESKTOP=ON|OFF
#         -DMODULE_DIR=lib/projector [-DSHOW_DIR=share/projector/demo] -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(expected bin/projector bin/seqtool share/doc/projector/README.md
    share/doc/projector/LICENSE share/doc/projector/THIRD-PARTY.md
    share/doc/projector/OFL-1.1.txt share/doc/projector/docs/files.md
    ${MODULE_DIR}/projector-video.so)
if(WITH_MAN)
  list(APPEND expected share/man/man1/projector.1 share/man/man1/seqtool.1)
endif()
if(WITH_DESKTOP)
  list(APPEND expected share/applications/projector.desktop
       share/icons/hicolor/64x64/apps/projector.png share/icons/hicolor/256x256/apps/projector.png)
endif()
if(SHOW_DIR)
  list(APPEND expected ${SHOW_DIR}/CRED.SEQ ${SHOW_DIR}/ZEP66.SEQ ${SHOW_DIR}/DEMO.SHW)
endif()
foreach(path ${expected})
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
execute_process(COMMAND ${PREFIX}/bin/projector --version OUTPUT_VARIABLE version RESULT_VARIABLE ran)
if(NOT ran EQUAL 0 OR NOT version MATCHES "^projector [0-9]")
  message(FATAL_ERROR "the installed projector does not run: ${version}")
endif()
# The desktop entry starts the installed player on the installed show: its command, run
# headless for a moment, plays the show's first file.
if(WITH_DESKTOP AND SHOW_DIR)
  file(STRINGS ${PREFIX}/share/applications/projector.desktop exec REGEX "^Exec=")
  string(REGEX MATCHALL "\"[^\"]*\"|[^ \"]+" words "${exec}")
  list(TRANSFORM words REPLACE "^Exec=" "")
  list(TRANSFORM words REPLACE "^\"(.*)\"$" "\\1")
  list(GET words 0 program)
  list(FIND words --show-folder at)
  if(NOT program STREQUAL "${PREFIX}/bin/projector" OR at EQUAL -1)
    message(FATAL_ERROR "the desktop entry does not start the installed show: ${exec}")
  endif()
  math(EXPR at "${at} + 1")
  list(GET words ${at} folder)
  if(NOT IS_DIRECTORY "${folder}" OR NOT EXISTS "${folder}/CRED.SEQ")
    message(FATAL_ERROR "the desktop entry names no installed show folder: ${exec}")
  endif()
  execute_process(COMMAND ${words} --headless --max-ticks 20 --stats ${PREFIX}/entry.json
                  ERROR_VARIABLE said RESULT_VARIABLE ran)
  set(stats "")
  if(EXISTS ${PREFIX}/entry.json)
    file(READ ${PREFIX}/entry.json stats)
  endif()
  if(NOT ran EQUAL 0 OR NOT stats MATCHES "CRED.SEQ" OR said MATCHES "NOT FOUND")
    message(FATAL_ERROR "the desktop entry's command does not play the show: ${said}")
  endif()
endif()
# The installed player finds its video module from where it stands, whatever the prefix.
if(SHOW_DIR)
  execute_process(COMMAND ${PREFIX}/bin/projector --dir ${PREFIX}/${SHOW_DIR} R=1 --max-ticks 20
                          --quiet
                          --export ${PREFIX}/check.webm
                  ERROR_VARIABLE said RESULT_VARIABLE exported)
  if(NOT exported EQUAL 0 OR NOT EXISTS ${PREFIX}/check.webm)
    message(FATAL_ERROR "the installed projector cannot export a video: ${said}")
  endif()
endif()
if(WITH_MAN)
  file(READ ${PREFIX}/share/man/man1/seqtool.1 page)
  if(NOT page MATCHES "script")
    message(FATAL_ERROR "the man page of seqtool lists no commands")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
