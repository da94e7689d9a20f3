# Installs the build BUILD_DIR into the empty folder PREFIX.
file(REMOVE_RECURSE ${PREFIX})
set(config)
if(CONFIG)
	set(config --config ${CONFIG})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR}
	--prefix ${PREFIX} ${config} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
	message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
