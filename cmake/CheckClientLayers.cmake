# Checks that the client's includes follow its layer order, without compiling anything:
#   cmake -DCLIENT_DIR=<client folder> "-DLAYERS=core;protocol;..." -P CheckClientLayers.cmake
# Every .h and .cpp under CLIENT_DIR is read. An include "<folder>/..." that names a client layer
# is allowed only when that layer comes before the including file's layer in LAYERS, or is the
# file's own layer. Under windows/ each family is its own layer: a family sees the layers before
# windows, and itself, never another family. A relative include that climbs ("../") is refused too,
# since it could reach any folder. Every forbidden edge is printed; any makes the check fail.
if(NOT CLIENT_DIR OR NOT LAYERS)
  message(FATAL_ERROR "CheckClientLayers: pass -DCLIENT_DIR=<folder> and -DLAYERS=<order>")
endif()

# The layer (and, under windows/, the family) a path relative to CLIENT_DIR belongs to.
function(client_layer_of path out_layer out_family)
  string(REGEX MATCH "^[^/]+" layer "${path}")
  set(family "")
  if(layer STREQUAL "windows")
    string(REGEX MATCH "^windows/[^/]+" family "${path}")
  endif()
  set(${out_layer} "${layer}" PARENT_SCOPE)
  set(${out_family} "${family}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${CLIENT_DIR} ${CLIENT_DIR}/*.h ${CLIENT_DIR}/*.cpp)
set(violations "")
set(checked 0)
foreach(source ${sources})
  client_layer_of("${source}" own own_family)
  list(FIND LAYERS "${own}" own_rank)
  if(own_rank EQUAL -1)
    string(APPEND violations "  ${source}: folder '${own}' is not a declared client layer\n")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS ${CLIENT_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
    if(target MATCHES "(^|/)\\.\\./")
      string(APPEND violations "  ${source}: \"${target}\" climbs out of its folder\n")
      continue()
    endif()
    client_layer_of("${target}" layer family)
    list(FIND LAYERS "${layer}" rank)
    if(rank EQUAL -1)
      continue()  # not a client layer: platform/, drivers/, corvane/ and the like
    endif()
    if(rank GREATER own_rank)
      string(APPEND violations "  ${source}: \"${target}\" reaches up from ${own} to ${layer}\n")
    elseif(rank EQUAL own_rank AND NOT family STREQUAL own_family)
      string(APPEND violations "  ${source}: \"${target}\" reaches sideways from ${own_family} to ${family}\n")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Client include order broken (order: ${LAYERS}):\n${violations}")
endif()
message(STATUS "Client include order holds over ${checked} files (order: ${LAYERS})")
