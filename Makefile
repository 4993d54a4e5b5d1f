# Quick start: `make run` builds and starts the desktop program, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
# Extra CMake settings, e.g. CMAKE_ARGS=-DTIDEMARL_WERROR=ON
CMAKE_ARGS ?=

.PHONY: all setup build run test bench sanitize clean

all: build

setup:
	@scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

# Pool files live in run/, which git ignores.
run: build
	mkdir -p run
	cd run && ../$(BUILD)/tidemarl

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Ticks per second and milliseconds per frame of the standard ponds.
bench: build
	$(BUILD)/tidemarl-sim --bench

sanitize: setup
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DTIDEMARL_SANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD)-asan
