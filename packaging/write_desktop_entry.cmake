# Run by `cmake --install`: writes the desktop entry with the paths of this installation, so
# that it starts the installed player on the installed demo show whatever the prefix was
# (`--prefix` is known only now). Set before it is included:
#   ENTRY_TEMPLATE  projector.desktop.in     ENTRY_STAGING  where the entry is written first
#   ENTRY_BINDIR    bin, or an absolute path  ENTRY_APPDIR   share/applications, or absolute
#   ENTRY_SHOWDIR   the demo show's folder, relative or absolute; empty when none is installed

function(installed_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

# One argument of an Exec line: quoted, with the characters the desktop entry format reserves
# inside quotes escaped, then the backslashes escaped again for the string value itself, and
# a percent sign doubled so that it is not taken for a field code.
function(exec_argument out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "`" "\\`" value "${value}")
  string(REPLACE "$" "\\$" value "${value}")
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "%" "%%" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

installed_path(bindir "${ENTRY_BINDIR}")
exec_argument(ENTRY_EXEC "${bindir}/projector")
if(ENTRY_SHOWDIR)
  installed_path(showdir "${ENTRY_SHOWDIR}")
  exec_argument(show "${showdir}")
  string(APPEND ENTRY_EXEC " --show-folder ${show}")
endif()
configure_file("${ENTRY_TEMPLATE}" "${ENTRY_STAGING}" @ONLY)
installed_path(appdir "${ENTRY_APPDIR}")
file(INSTALL "${ENTRY_STAGING}" DESTINATION "${appdir}")
