# Run by `cmake --install` (install.cmake): the README as installed
# beside the sample files.  It keeps the programs' and the model's
# description, with the paths of the installed files where the source
# tree's README names the tree's (examples/, build/PROGRAM/PROGRAM,
# tide/include/), and leaves out the building, installing and developing,
# which speak of the tree.  Takes SOURCE, OUTPUT and the installed folders
# BINDIR, DOCDIR, INCLUDEDIR, KELDIR; its names start with readme_, for
# it runs in the scope of the install script.
file(READ "${SOURCE}" readme_source)
set(readme_headings)
foreach(readme_heading "## The programs" "## Install" "## Accuracy"
		"## Development")
	string(FIND "${readme_source}" "\n${readme_heading}\n" readme_at)
	if(readme_at EQUAL -1)
		message(FATAL_ERROR "${SOURCE} has no heading \"${readme_heading}\"")
	endif()
	list(APPEND readme_headings ${readme_at})
endforeach()
list(GET readme_headings 0 readme_programs)
list(GET readme_headings 1 readme_install)
list(GET readme_headings 2 readme_accuracy)
list(GET readme_headings 3 readme_development)
math(EXPR readme_programs_length "${readme_install} - ${readme_programs}")
math(EXPR readme_accuracy_length "${readme_development} - ${readme_accuracy}")
string(SUBSTRING "${readme_source}" ${readme_programs}
	${readme_programs_length} readme_programs_text)
string(SUBSTRING "${readme_source}" ${readme_accuracy}
	${readme_accuracy_length} readme_accuracy_text)
set(readme_text "# Field-survey utilities

The programs are installed in `<<BINDIR>>`, each with its manual page
(`man tidetable`), and the sample files that the examples below read are
in `<<DOCDIR>>`, beside this README; the examples run as shown
from that folder.
${readme_programs_text}${readme_accuracy_text}")

string(REGEX REPLACE " \\(installed (beside|in) [^)]*\\)" ""
	readme_text "${readme_text}")
string(REPLACE "`examples/`" "`<<DOCDIR>>/`" readme_text "${readme_text}")
# The Earth-orientation samples are installed beside the others.
string(REPLACE "`tests/tide/earth-orientation/`" "`<<DOCDIR>>/`" readme_text "${readme_text}")
string(REPLACE "tests/tide/earth-orientation/" "" readme_text "${readme_text}")
string(REPLACE "`examples/" "`" readme_text "${readme_text}")
string(REPLACE " examples/" " " readme_text "${readme_text}")
string(REGEX REPLACE "build/([a-z]+)/([a-z]+)" "\\2" readme_text "${readme_text}")
string(REPLACE "`tide/include/" "`<<INCLUDEDIR>>/" readme_text "${readme_text}")
string(REGEX REPLACE "The build puts the Python 3 module `kel\\.abi3\\.so`[^:]*:"
	"The Python 3 module `kel.abi3.so`, which every Python 3 from 3.6 on\nloads, is installed in `<<KELDIR>>`:"
	readme_text "${readme_text}")
# The picture and the script that draws it stay in the source tree.
string(REGEX REPLACE "\nOne day at a coastal station[^!]*!\\[[^]]*\\]\\([^)]*\\)\n" ""
	readme_text "${readme_text}")
foreach(readme_tree_path "build/" "examples/" "tools/" "tests/" "(doc/")
	string(FIND "${readme_text}" "${readme_tree_path}" readme_at)
	if(NOT readme_at EQUAL -1)
		string(SUBSTRING "${readme_text}" ${readme_at} 60 readme_context)
		message(FATAL_ERROR
			"installed README still names ${readme_tree_path}: ${readme_context}")
	endif()
endforeach()
# The folders go in last, for they may lie in a build folder themselves.
foreach(readme_folder BINDIR DOCDIR INCLUDEDIR KELDIR)
	string(REPLACE "<<${readme_folder}>>" "${${readme_folder}}"
		readme_text "${readme_text}")
endforeach()
file(WRITE "${OUTPUT}" "${readme_text}")
