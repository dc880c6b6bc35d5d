# The client's one-way layers. Each layer is a static library whose sources see an include root
# holding only the layer itself and the layers below it: a folder of links under
# <build>/client-include/<target>/, one link per visible client folder. An include of a layer above
# (or of another window family) then names a folder that is not there and fails to compile, and
# tests/client/layers checks the same order over the sources without compiling them.
#
# quorin_client_layer(<target> FOLDER <folder under client/> SEES <folders below> LINKS <libraries>)
function(quorin_client_layer target)
  cmake_parse_arguments(L "" "FOLDER" "SEES;LINKS" ${ARGN})
  set(client_dir ${CMAKE_SOURCE_DIR}/client)
  if(NOT IS_DIRECTORY ${client_dir}/${L_FOLDER})
    message(FATAL_ERROR "Client layer ${target}: the folder client/${L_FOLDER} is missing")
  endif()
  set(root ${CMAKE_BINARY_DIR}/client-include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(folder ${L_FOLDER} ${L_SEES})
    if(NOT IS_DIRECTORY ${client_dir}/${folder})
      message(FATAL_ERROR "Client layer ${target} sees client/${folder}, which is missing")
    endif()
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${client_dir}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()

  # A layer may group its sources in subfolders (world/entities, world/lighting, ...); they belong to
  # the same layer and library.
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${client_dir}/${L_FOLDER}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${L_LINKS})
endfunction()
