# zwirnel_add_library(<target> <folder> SOURCES <files...> [PUBLIC <libs...>] [PRIVATE <libs...>])
# Makes the static library of one folder under src/. Its headers are
# included as "<folder>/<header>.h" from an include root in the build tree
# that holds that folder alone, so a file sees the headers of the libraries
# it links and no others: an include of a folder it does not link fails to
# build.
function(zwirnel_add_library NAME FOLDER)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${NAME} STATIC ${ARG_SOURCES})
  set(root ${CMAKE_BINARY_DIR}/include/${NAME})
  get_filename_component(parent ${root}/${FOLDER} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${FOLDER} ${root}/${FOLDER} SYMBOLIC)
  target_include_directories(${NAME} PUBLIC ${root})
  target_link_libraries(${NAME} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()
