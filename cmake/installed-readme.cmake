# Run at build time (cmake -P): the README as installed beside the sample
# files.  It keeps the programs' and the model's description, with the
# paths of the installed files where the source tree's README names the
# tree's (examples/, build/PROGRAM/PROGRAM, tide/include/), and leaves out
# the building, installing and developing, which speak of the tree.
# Takes SOURCE, OUTPUT, BINDIR, DOCDIR, INCLUDEDIR, KELDIR.
file(READ "${SOURCE}" readme)
foreach(heading "## The programs" "## Install" "## Accuracy" "## Development")
	string(FIND "${readme}" "\n${heading}\n" at)
	if(at EQUAL -1)
		message(FATAL_ERROR "${SOURCE} has no heading \"${heading}\"")
	endif()
	list(APPEND at_heading ${at})
endforeach()
list(GET at_heading 0 programs)
list(GET at_heading 1 install)
list(GET at_heading 2 accuracy)
list(GET at_heading 3 development)
math(EXPR programs_length "${install} - ${programs}")
math(EXPR accuracy_length "${development} - ${accuracy}")
string(SUBSTRING "${readme}" ${programs} ${programs_length} programs_text)
string(SUBSTRING "${readme}" ${accuracy} ${accuracy_length} accuracy_text)
set(text "# Field-survey utilities

The programs are installed in `${BINDIR}`, each with its manual page
(`man tidetable`), and the sample files that the examples below read are
in `${DOCDIR}`, beside this README; the examples run as shown from that
folder.
${programs_text}${accuracy_text}")

string(REGEX REPLACE " \\(installed (beside|in) [^)]*\\)" "" text "${text}")
string(REPLACE "`examples/`" "`${DOCDIR}/`" text "${text}")
string(REPLACE "`examples/" "`" text "${text}")
string(REPLACE " examples/" " " text "${text}")
string(REGEX REPLACE "build/([a-z]+)/([a-z]+)" "\\2" text "${text}")
string(REPLACE "`tide/include/" "`${INCLUDEDIR}/" text "${text}")
string(REGEX REPLACE "The build puts the Python 3 module `kel\\.abi3\\.so`[^:]*:"
	"The Python 3 module `kel.abi3.so`, which every Python 3 from 3.6 on\nloads, is installed in `${KELDIR}`:"
	text "${text}")
# The picture and the script that draws it stay in the source tree.
string(REGEX REPLACE "\nOne day at a coastal station[^!]*!\\[[^]]*\\]\\([^)]*\\)\n" "" text "${text}")
foreach(tree_path "build/" "examples/" "tools/" "(doc/")
	string(FIND "${text}" "${tree_path}" at)
	if(NOT at EQUAL -1)
		string(SUBSTRING "${text}" ${at} 60 context)
		message(FATAL_ERROR "installed README still names ${tree_path}: ${context}")
	endif()
endforeach()
file(WRITE "${OUTPUT}" "${text}")
