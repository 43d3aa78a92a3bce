# Empties the test's home folder, then runs the test program in it.
file(REMOVE_RECURSE ${HOME})
file(MAKE_DIRECTORY ${HOME}/.local/share ${HOME}/.config ${HOME}/.cache ${HOME}/run)
file(CHMOD ${HOME}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND ${EXE} WORKING_DIRECTORY ${HOME} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "test program failed: ${rc}")
endif()
