# The two commands: `make run` sets up, builds and starts the program; `make test` sets up, builds and
# runs every test (an optimised build and a sanitizer build).
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: run test build deps-run deps-test bench clean

run: deps-run
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DZARN_BUILD_TESTS=OFF -DZARN_BUILD_BENCHMARKS=OFF
	cmake --build $(BUILD) --parallel $(JOBS)
	scripts/start.sh $(BUILD)/bin

test: deps-test
	scripts/run-tests.sh

build: deps-test
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) --parallel $(JOBS)

bench: build
	scripts/bench.sh $(BUILD)

deps-run:
	scripts/install-deps.sh run

deps-test:
	scripts/install-deps.sh test

clean:
	rm -rf build build-asan
