#!/bin/sh
# Builds each SOURCE against the model library installed in LIBDIR with the
# flags that pkg-config gives from that library's own tide.pc, into WORKDIR,
# and runs it: it must succeed and, where EXPECTED is given, print exactly
# that line.
# Usage: build_with_pkgconfig.sh CC PKG_CONFIG LIBDIR WORKDIR CFLAGS SOURCE[=EXPECTED]...
set -eu
cc=$1 pkg_config=$2 libdir=$3 workdir=$4 cflags=$5
shift 5

# Only the installed package, never one of the machine's.
PKG_CONFIG_LIBDIR=$libdir/pkgconfig
PKG_CONFIG_PATH=
export PKG_CONFIG_LIBDIR PKG_CONFIG_PATH

flags=$("$pkg_config" --cflags --libs tide)
echo "pkg-config: $flags"
mkdir -p "$workdir"
for program in "$@"; do
	source=${program%%=*}
	name=${source##*/}
	output=$workdir/${name%.c}
	# shellcheck disable=SC2086 # the flags are words
	"$cc" $cflags -o "$output" "$source" $flags
	printed=$(LD_LIBRARY_PATH=$libdir "$output")
	echo "$name: $printed"
	case $program in
	*=*)
		expected=${program#*=}
		if [ "$printed" != "$expected" ]; then
			echo "$name: expected $expected" >&2
			exit 1
		fi;;
	esac
done
