# zwirnel_add_library(<target> <folder> SOURCES <files...> [PUBLIC <libs...>] [PRIVATE <libs...>])
# Makes the static library of one folder under src/. Its headers are
# included as "<folder>/<header>.h" from an include root in the build tree
# that holds that folder's own headers alone, not its subfolders (each of
# which is a library of its own), so a file sees the headers of the
# libraries it links and no others: an include of a folder it does not link
# fails to build.
function(zwirnel_add_library NAME FOLDER)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${NAME} STATIC ${ARG_SOURCES})
  set(root ${CMAKE_BINARY_DIR}/include/${NAME})
  if(IS_SYMLINK ${root}/${FOLDER})  # a whole-folder link of an older build tree
    file(REMOVE ${root}/${FOLDER})
  endif()
  file(MAKE_DIRECTORY ${root}/${FOLDER})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${FOLDER}/*.h)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${FOLDER}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${NAME} PUBLIC ${root})
  target_link_libraries(${NAME} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()
