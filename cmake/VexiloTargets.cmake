# Each subsystem folder lists its own sources: core files into vexilo_core (standard C++ only),
# files ending in View into vexilo_gui (Qt). Keeping the lists per folder means a folder's owner
# never edits another folder's build file.
set(VEXILO_SRC_ROOT ${CMAKE_SOURCE_DIR}/src)

# A file in the wrong list would either pull Qt into the core or hide a skin file in it, so the name
# decides and a mismatch stops the configuration.
function(vexilo_core_sources)
    foreach(file ${ARGN})
        if(file MATCHES "View\\.(cpp|h)$")
            message(FATAL_ERROR "${file} is a skin file: list it with vexilo_gui_sources")
        endif()
    endforeach()
    target_sources(vexilo_core PRIVATE ${ARGN})
endfunction()

function(vexilo_gui_sources)
    foreach(file ${ARGN})
        if(NOT file MATCHES "View\\.(cpp|h)$")
            message(FATAL_ERROR "${file} is a core file: list it with vexilo_core_sources")
        endif()
    endforeach()
    target_sources(vexilo_gui PRIVATE ${ARGN})
endfunction()
