# Runs PROGRAM with ARGS (comma-separated) and standard input from INPUT,
# and checks its exit status against STATUS and its standard output and
# standard error against the files STDOUT and STDERR ("empty": no output).
# In an expected file, @PROGRAM@ stands for the program's path.  With
# STDOUT "line", line LINE of standard output must hold TEXT from column
# COLUMN (counted from 0).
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

cmake_minimum_required(VERSION 3.20)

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
	set(text "(output has only ${count} lines)")
	if(index LESS count)
		list(GET lines ${index} line)
		string(SUBSTRING "${line}" ${COLUMN} -1 text)
	endif()
	string(FIND "${text}" "${TEXT}" found)
	if(NOT found EQUAL 0)
		message(SEND_ERROR "line ${LINE} column ${COLUMN} does not hold"
			" '${TEXT}' but '${text}'")
	endif()
else()
	compare("standard output" "${out}" ${STDOUT})
endif()
compare("standard error" "${err}" ${STDERR})
