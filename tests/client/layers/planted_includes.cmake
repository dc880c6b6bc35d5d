# Copies the client's sources into SCRATCH, checks that the copy passes, then plants one wrong
# include at a time (an upward one, a sideways one between window families, one that climbs out with
# "../") and expects the check to fail and name the planted file each time.
file(REMOVE_RECURSE ${SCRATCH})
file(COPY ${CLIENT_DIR}/ DESTINATION ${SCRATCH})

function(run_check expect_pass what)
  execute_process(COMMAND ${CMAKE_COMMAND} -DCLIENT_DIR=${SCRATCH} "-DLAYERS=${LAYERS}" -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_pass AND NOT result EQUAL 0)
    message(FATAL_ERROR "${what}: the check failed on an untouched copy:\n${out}${err}")
  endif()
  if(NOT expect_pass)
    if(result EQUAL 0)
      message(FATAL_ERROR "${what}: the check passed although a wrong include was planted")
    endif()
    if(NOT err MATCHES "${ARGN}")
      message(FATAL_ERROR "${what}: the check failed without naming '${ARGN}':\n${err}")
    endif()
  endif()
  message(STATUS "${what}: as expected")
endfunction()

# Plants `line` at the top of `file` (relative to SCRATCH), runs the check expecting it to fail and
# name the file, then takes the plant out again.
function(plant file line what)
  file(READ ${SCRATCH}/${file} original)
  file(WRITE ${SCRATCH}/${file} "${line}\n${original}")
  run_check(FALSE "${what}" "${file}")
  file(WRITE ${SCRATCH}/${file} "${original}")
endfunction()

run_check(TRUE "untouched copy")
file(GLOB protocol_sources RELATIVE ${SCRATCH} ${SCRATCH}/protocol/*.cpp)
list(GET protocol_sources 0 protocol_source)
plant(${protocol_source} "#include \"ui/window.h\"" "upward include (protocol -> ui)")
file(GLOB login_sources RELATIVE ${SCRATCH} ${SCRATCH}/windows/login/*.cpp)
list(GET login_sources 0 login_source)
plant(${login_source} "#include \"windows/language_editor/editor_window.h\"" "sideways include (login -> language_editor)")
file(GLOB core_headers RELATIVE ${SCRATCH} ${SCRATCH}/core/*.h)
list(GET core_headers 0 core_header)
plant(${core_header} "#include \"game/main_loops.h\"" "upward include in a header (core -> game)")
plant(${protocol_source} "#include \"../ui/window.h\"" "climbing include")
run_check(TRUE "copy with the plants taken out")
