# The two commands: `make run` sets up, builds and starts the program; `make test` sets up, builds and
# runs every test (an optimised build and a sanitizer build).
BUILD ?= build

.PHONY: run test build bench fuzz screenshots clean package

run:
	scripts/install-deps.sh run
	scripts/build.sh $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZARN_BUILD_TESTS=OFF -DZARN_BUILD_BENCHMARKS=OFF
	scripts/start.sh $(BUILD)/bin

test:
	scripts/install-deps.sh test
	scripts/run-tests.sh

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

clean:
	rm -rf build build-asan build-fuzz
