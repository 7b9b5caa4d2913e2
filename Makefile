# The two commands: `make run` sets up, builds and starts the program; `make test` sets up, builds and
# runs every test (scripts/run-tests.sh: an optimised build, a plain Make build, a sanitizer build, the
# Windows build under Wine and the fuzz targets over their corpora). `make check` is the developer's
# loop: the developer preset and the fast test labels (HACKING.md).
BUILD ?= build
# Compiled objects are cached by path relative to the checkout, so two checkouts share them.
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: run test check build bench fuzz screenshots clean package windows dist-windows wine32

run:
	scripts/install-deps.sh run
	scripts/build.sh $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZARN_BUILD_TESTS=OFF -DZARN_BUILD_BENCHMARKS=OFF
	scripts/start.sh $(BUILD)/bin

test:
	scripts/install-deps.sh test
	scripts/run-tests.sh

check:
	scripts/install-deps.sh test
	cmake --preset dev
	cmake --build --preset dev
	ctest --preset dev

build:
	scripts/install-deps.sh test
	scripts/build.sh $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZARN_BUILD_TESTS=ON -DZARN_BUILD_BENCHMARKS=ON

bench: build
	scripts/bench.sh $(BUILD)

# The Debian packages (CPack) in $(BUILD)/package/.
package:
	scripts/install-deps.sh test
	scripts/build.sh $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) --target package

# Fuzz every target for FUZZ_SECONDS (default 60) each.
FUZZ_SECONDS ?= 60
fuzz:
	scripts/install-deps.sh test
	scripts/fuzz.sh run $(FUZZ_SECONDS)

# Cross-builds the programs, the plug-ins and the test programs for 64-bit Windows into build-windows.
windows:
	scripts/install-deps.sh test
	scripts/windows.sh build-windows

# The zip for Windows users: build-windows/zarn_tel-<version>-win64.zip.
dist-windows: windows
	cmake --build build-windows --target dist-windows

# 32-bit Wine, to run the 32-bit Windows build too: adds the i386 architecture to this machine (opt-in).
wine32:
	ZARN_WINE32=1 scripts/install-deps.sh test

clean:
	rm -rf build build-dev build-make build-asan build-fuzz build-windows
