# The dynamic symbols that libtide.so defines must be exactly the functions
# that the public headers declare: C names a C program or ctypes can call,
# and nothing of the C++ inside.
#   cmake -DNM=nm -DLIBRARY=libtide.so -DHEADERS=a.h,b.h -P check_exports.cmake
string(REPLACE "," ";" HEADERS "${HEADERS}")

set(declared)
foreach(header IN LISTS HEADERS)
	file(READ ${header} text)
	# Comments and preprocessor lines out; what is left before a "(" is a
	# function's name, for the headers declare no other kind of parenthesis.
	string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
	string(REGEX REPLACE "(^|\n)#[^\n]*" "\n" text "${text}")
	string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*[ \t\n]*\\(" calls "${text}")
	foreach(call IN LISTS calls)
		string(REGEX REPLACE "[ \t\n]*\\($" "" name "${call}")
		list(APPEND declared ${name})
	endforeach()
endforeach()
list(REMOVE_DUPLICATES declared)
list(SORT declared)
list(LENGTH declared count)
if(count LESS 10)
	message(FATAL_ERROR "Only ${count} functions found in ${HEADERS}: ${declared}")
endif()

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
	OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
	message(FATAL_ERROR "${NM} -D --defined-only ${LIBRARY} failed: ${status}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(exported)
foreach(line IN LISTS lines)
	string(REGEX REPLACE "^.* " "" name "${line}")
	list(APPEND exported ${name})
endforeach()
list(SORT exported)

set(missing ${declared})
list(REMOVE_ITEM missing ${exported})
set(extra ${exported})
list(REMOVE_ITEM extra ${declared})
if(missing OR extra)
	message(FATAL_ERROR "libtide.so exports what the headers do not declare: "
		"${extra}\nand lacks what they declare: ${missing}")
endif()
message(STATUS "libtide.so exports the ${count} functions of its headers")
