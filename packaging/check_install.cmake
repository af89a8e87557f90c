# Installs the build into a fresh folder and checks that a person would find every piece:
#   cmake -DBUILD_DIR=... -DPREFIX=... -DWITH_MAN=ON|OFF -DWITH_DESKTOP=ON|OFF -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(expected bin/projector bin/seqtool share/doc/projector/README.md
    share/doc/projector/LICENSE share/doc/projector/THIRD-PARTY.md
    share/doc/projector/OFL-1.1.txt share/doc/projector/docs/files.md)
if(WITH_MAN)
  list(APPEND expected share/man/man1/projector.1 share/man/man1/seqtool.1)
endif()
if(WITH_DESKTOP)
  list(APPEND expected share/applications/projector.desktop
       share/icons/hicolor/64x64/apps/projector.png share/icons/hicolor/256x256/apps/projector.png)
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
if(WITH_MAN)
  file(READ ${PREFIX}/share/man/man1/seqtool.1 page)
  if(NOT page MATCHES "script")
    message(FATAL_ERROR "the man page of seqtool lists no commands")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
