# Every target of the project builds with warnings on and treated as errors (the fuzz build,
# made with another compiler, keeps the warnings but does not stop on them).
option(PROJECTOR_WERROR "Treat warnings as errors" ON)
function(projector_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion)
  # GCC 12 reports impossible overlaps inside std::string at -O3 (a known false positive).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(PROJECTOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
