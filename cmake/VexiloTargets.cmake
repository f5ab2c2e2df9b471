# Each subsystem folder lists its own sources: core files into vexilo_core (standard C++ only),
# files ending in View into vexilo_gui (Qt). Keeping the lists per folder means a folder's owner
# never edits another folder's build file.
set(VEXILO_SRC_ROOT ${CMAKE_SOURCE_DIR}/src)

function(vexilo_core_sources)
    target_sources(vexilo_core PRIVATE ${ARGN})
endfunction()

function(vexilo_gui_sources)
    target_sources(vexilo_gui PRIVATE ${ARGN})
endfunction()
