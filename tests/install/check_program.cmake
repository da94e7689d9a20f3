# Runs PROGRAM with ARGS (comma-separated) and standard input from INPUT,
# and checks its exit status against STATUS and its standard output and
# standard error against the files STDOUT and STDERR ("empty": no output).
# In an expected file, @PROGRAM@ stands for the program's path.  With
# STDOUT "line", line LINE of standard output must match LINE_MATCH.
set(command ${PROGRAM})
if(DEFINED ARGS)
	string(REPLACE "," ";" args "${ARGS}")
	list(APPEND command ${args})
endif()
set(input)
if(DEFINED INPUT)
	set(input INPUT_FILE ${INPUT})
endif()
execute_process(COMMAND ${command} ${input}
	OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)

if(NOT status STREQUAL STATUS)
	message(SEND_ERROR "exit status ${status}, expected ${STATUS}")
endif()

function(compare what actual expected_file)
	if(expected_file STREQUAL "empty")
		set(expected "")
	else()
		file(READ ${expected_file} expected)
		string(REPLACE "@PROGRAM@" "${PROGRAM}" expected "${expected}")
	endif()
	if(NOT actual STREQUAL expected)
		message(SEND_ERROR "${what} differs.\n--- expected\n${expected}"
			"--- got\n${actual}---")
	endif()
endfunction()

if(STDOUT STREQUAL "line")
	string(REPLACE ";" "\\;" escaped "${out}")
	string(REPLACE "\n" ";" lines "${escaped}")
	list(LENGTH lines count)
	math(EXPR index "${LINE} - 1")
	if(index LESS count)
		list(GET lines ${index} line)
	else()
		set(line "(output has only ${count} lines)")
	endif()
	if(NOT line MATCHES "${LINE_MATCH}")
		message(SEND_ERROR "line ${LINE} does not match ${LINE_MATCH}:\n${line}")
	endif()
else()
	compare("standard output" "${out}" ${STDOUT})
endif()
compare("standard error" "${err}" ${STDERR})
