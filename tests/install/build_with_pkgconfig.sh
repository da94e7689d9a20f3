#!/bin/sh
# Builds each SOURCE against the model library installed in LIBDIR with the
# flags that pkg-config gives from that library's own tide.pc, into WORKDIR,
# and runs it: it must succeed and, where EXPECTED is given, print exactly
# that line.  LINKAGE "shared" links libtide.so as `pkg-config --libs`
# gives it; "static" links libtide.a with `pkg-config --static --libs`
# alone (the rest of the program stays shared), and the program must not
# need libtide.so.
# Usage: build_with_pkgconfig.sh CC PKG_CONFIG LIBDIR WORKDIR CFLAGS LINKAGE SOURCE[=EXPECTED]...
set -eu
cc=$1 pkg_config=$2 libdir=$3 workdir=$4 cflags=$5 linkage=$6
shift 6

# Only the installed package, never one of the machine's.
PKG_CONFIG_LIBDIR=$libdir/pkgconfig
PKG_CONFIG_PATH=
export PKG_CONFIG_LIBDIR PKG_CONFIG_PATH

case $linkage in
shared)
	flags=$("$pkg_config" --cflags --libs tide);;
static)
	# The linker takes libtide.so over libtide.a for -ltide; -l: names
	# the archive, as a user who wants the library alone static does.
	flags=$("$pkg_config" --static --cflags --libs tide | sed 's/-ltide\( \|$\)/-l:libtide.a\1/');;
*)
	echo "linkage $linkage is not shared or static" >&2
	exit 2;;
esac
echo "pkg-config ($linkage): $flags"
mkdir -p "$workdir"
for program in "$@"; do
	source=${program%%=*}
	name=${source##*/}
	output=$workdir/${name%.c}
	# shellcheck disable=SC2086 # the flags are words
	"$cc" $cflags -o "$output" "$source" $flags
	if [ "$linkage" = static ] && LC_ALL=C readelf -d "$output" | grep -q 'NEEDED.*libtide'; then
		echo "$name: linked libtide.so, not libtide.a" >&2
		exit 1
	fi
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
