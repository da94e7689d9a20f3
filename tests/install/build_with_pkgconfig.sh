#!/bin/sh
# Builds SOURCE against the model library installed in LIBDIR with the
# flags that pkg-config gives from that library's own tide.pc, runs it and
# compares what it prints with EXPECTED.
# Usage: build_with_pkgconfig.sh CC PKG_CONFIG LIBDIR SOURCE OUTPUT EXPECTED [CFLAGS]
set -eu
cc=$1 pkg_config=$2 libdir=$3 source=$4 output=$5 expected=$6 cflags=${7:-}

# Only the installed package, never one of the machine's.
PKG_CONFIG_LIBDIR=$libdir/pkgconfig
PKG_CONFIG_PATH=
export PKG_CONFIG_LIBDIR PKG_CONFIG_PATH

flags=$("$pkg_config" --cflags --libs tide)
echo "pkg-config: $flags"
# shellcheck disable=SC2086 # the flags are words
"$cc" $cflags -o "$output" "$source" $flags
printed=$(LD_LIBRARY_PATH=$libdir "$output")
echo "$printed"
if [ "$printed" != "$expected" ]; then
	echo "expected: $expected" >&2
	exit 1
fi
