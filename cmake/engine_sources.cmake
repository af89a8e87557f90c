# The folders of the engine library (docs/architecture.md): the native build and the browser
# build take their sources from this one list.
set(PROJECTOR_ENGINE_FOLDERS
  host run sequence display sound timing interaction player script startup)
set(PROJECTOR_PACKING_FOLDERS sequence/packing)

# Sources (*.cpp) of the given folders under `root`, not of their sub-folders.
function(projector_sources out root)
  set(patterns)
  foreach(folder ${ARGN})
    list(APPEND patterns ${root}/${folder}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
