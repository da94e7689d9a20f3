# Lints the manual pages PAGES (a comma-separated list) with MANDOC,
# warnings and style messages included.  The pages are first laid out as a
# manual tree in WORK_DIR, so that their references to one another resolve.
file(REMOVE_RECURSE ${WORK_DIR})
string(REPLACE "," ";" pages "${PAGES}")
set(copies)
foreach(page IN LISTS pages)
	get_filename_component(name ${page} NAME)
	string(REGEX REPLACE ".*\\.([1-9])[^.]*$" "\\1" section ${name})
	file(COPY ${page} DESTINATION ${WORK_DIR}/man${section})
	list(APPEND copies ${WORK_DIR}/man${section}/${name})
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env MANPATH=${WORK_DIR}
	${MANDOC} -Tlint -Wstyle ${copies} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
	message(FATAL_ERROR "mandoc found faults (status ${status})")
endif()
