# Convenience front end to CMake.  `make run` builds everything and prints
# a sample tide table; `make test` builds and runs every test; `make
# package` makes the Debian package in the build folder.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure run test bench package clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@tools/install-deps

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

run: all
	$(BUILD)/tidetable/tidetable 45 0 0 2005 6 15

test: all
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

package: all
	cd $(BUILD) && cpack -G DEB

bench: all
	$(BUILD)/bench/tide_bench

clean:
	rm -rf $(BUILD)
