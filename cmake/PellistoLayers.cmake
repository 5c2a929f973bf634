# The program's layers, each a folder under src/ and one library. A layer may include its
# own headers and those of the layers below it, never those above: every library sees
# src/ through a folder of its own that links only the layers it may use, so an upward
# include ("app/frmmain.h" from src/browser) fails to compile with "No such file".
#
#   app → commands → browser → preferences → components → platform
#         commands → favorites → components
#
# favorites and preferences stand side by side: neither may include the other. The browser
# windows do not know the favorites either: the app connects them.
set(PELLISTO_LAYER_platform    platform)
set(PELLISTO_LAYER_components  components platform)
set(PELLISTO_LAYER_favorites   favorites components platform)
set(PELLISTO_LAYER_preferences preferences components platform)
set(PELLISTO_LAYER_browser     browser preferences components platform)
set(PELLISTO_LAYER_commands    commands browser favorites preferences components platform)
set(PELLISTO_LAYER_app         app commands browser favorites preferences components platform)

# pellisto_layer(TARGET LAYER): TARGET (a library of that layer, or a test or tool that
# uses it) includes "layer/header.h" for LAYER and the layers below it.
function(pellisto_layer target layer)
    if(NOT DEFINED PELLISTO_LAYER_${layer})
        message(FATAL_ERROR "pellisto_layer: no layer named '${layer}'")
    endif()
    set(root "${CMAKE_BINARY_DIR}/layers/${layer}")
    # A layer taken off the list since the last configuration goes from the folder too.
    file(GLOB present RELATIVE "${root}" "${root}/*")
    foreach(name IN LISTS present)
        if(NOT name IN_LIST PELLISTO_LAYER_${layer})
            file(REMOVE "${root}/${name}")
        endif()
    endforeach()
    foreach(visible IN LISTS PELLISTO_LAYER_${layer})
        if(NOT EXISTS "${root}/${visible}")
            file(MAKE_DIRECTORY "${root}")
            file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${visible}" "${root}/${visible}" SYMBOLIC)
        endif()
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE "${root}")
    else()
        target_include_directories(${target} PUBLIC "${root}")
    endif()
endfunction()

# A relative include that climbs out of its folder ("../app/frmmain.h") would pass by the
# layer folders; the program has none, and this keeps it so.
file(GLOB_RECURSE _pellisto_sources "${CMAKE_SOURCE_DIR}/src/*.h" "${CMAKE_SOURCE_DIR}/src/*.cpp")
foreach(_source IN LISTS _pellisto_sources)
    file(STRINGS "${_source}" _climbing REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.\\./")
    if(_climbing)
        message(FATAL_ERROR "${_source}: include through '..' bypasses the layer rule: ${_climbing}")
    endif()
endforeach()
