# One library per layer, each able to include only the layers that it uses.

# zorbel_sources(<variable> <folder> [<subfolder to leave out>...])
function(zorbel_sources variable folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    foreach(excluded IN LISTS ARGN)
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${excluded}")
    endforeach()
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# zorbel_library(<name> FOLDER <folder> [WITHOUT <subfolder>...] [USES <library>...] [PRIVATE <third party>...])
#
# The folder src/ is on no include path. Each layer has an include folder of its own that holds just a link to its
# sources and is passed on to its users, so an include that points the wrong way does not compile.
function(zorbel_library name)
    cmake_parse_arguments(ARG "" "FOLDER" "WITHOUT;USES;PRIVATE" ${ARGN})
    string(REGEX REPLACE "/.*" "" layer ${ARG_FOLDER})
    set(includes ${PROJECT_BINARY_DIR}/include/${layer})
    file(MAKE_DIRECTORY ${includes})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${layer} ${includes}/${layer} SYMBOLIC)

    zorbel_sources(sources ${ARG_FOLDER} ${ARG_WITHOUT})
    list(TRANSFORM ARG_USES PREPEND zorbel_)
    add_library(zorbel_${name} STATIC ${sources})
    target_include_directories(zorbel_${name} PUBLIC ${includes})
    target_link_libraries(zorbel_${name} PUBLIC ${ARG_USES} fmt::fmt PRIVATE ${ARG_PRIVATE})
endfunction()
