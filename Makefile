# Convenience front end to CMake, through tools/setup, which needs no
# make.  `make run` installs what the build needs, builds the programs,
# kel and the library, and prints a sample tide table; `make test`
# installs what the tests need too, builds the tests and benchmarks as
# well and runs every test; `make package` makes the Debian packages with
# dpkg-buildpackage, which leaves them in the folder above the source
# tree, and checks them with lintian; `make fuzz` runs every fuzz target
# for FUZZ_SECONDS each (clang, in build-fuzz).
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
# Only CMake's own progress lines from the builds: no directory lines from
# the makes that cmake --build runs.
MAKEFLAGS += --no-print-directory
SETUP = BUILD='$(BUILD)' CMAKE_FLAGS='$(CMAKE_FLAGS)' JOBS='$(JOBS)' sh tools/setup

.PHONY: all run test bench package fuzz clean

all:
	@$(SETUP) build

run:
	@$(SETUP) run

test:
	@$(SETUP) test

# debian/rules builds and tests in a folder of its own (obj-*); the
# packages, the .buildinfo and the .changes file go to the folder above.
package:
	@sh tools/install-deps package
	DEB_BUILD_OPTIONS="parallel=$(JOBS) $${DEB_BUILD_OPTIONS:-}" \
		dpkg-buildpackage -us -uc -b
	lintian --fail-on error \
		../$$(dpkg-parsechangelog -S Source)_$$(dpkg-parsechangelog -S Version)_$$(dpkg-architecture -q DEB_HOST_ARCH).changes

bench:
	@$(SETUP) suite
	$(BUILD)/bench/tide_bench
	$(BUILD)/bench/elastic_bench
	$(BUILD)/bench/tidetable_run
	$(BUILD)/bench/logger_bench
	$(BUILD)/bench/tidecorrect_bench
	$(BUILD)/bench/tideseries_bench
	$(BUILD)/bench/earth_orientation_bench
	$(BUILD)/bench/gravadjust_bench
	bench/jobscan_throughput.sh $(BUILD)/jobscan/jobscan
	cmake --build $(BUILD) --target angles_bench
	python3 bench/kel_bench.py $(BUILD)

fuzz:
	@sh tools/install-deps test clang libclang-rt-14-dev
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DFUZZ=ON -DBUILD_BENCHMARKS=OFF -DFUZZ_SECONDS=$(FUZZ_SECONDS) $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	ctest --test-dir $(FUZZ_BUILD) -L fuzz --output-on-failure --no-tests=error -j $(JOBS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
