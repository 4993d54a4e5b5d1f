# Quick start: `make run` builds and starts the desktop program, `make test` runs every test.
BUILD ?= build
WEB_BUILD ?= $(BUILD)-web
JOBS ?= $(shell nproc)
# Extra CMake settings, e.g. CMAKE_ARGS=-DTIDEMARL_WERROR=ON
CMAKE_ARGS ?=
# emcc needs Debian's Node.js modules also when another Node.js comes first on PATH.
WEB_ENV = NODE_PATH=/usr/share/nodejs

.PHONY: all setup build run test bench sanitize web serve-web package clean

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

# The web page in $(WEB_BUILD)/page, and the headless tool for Node.js.
web:
	@scripts/setup_web.sh
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

serve-web: web
	@echo "Open http://127.0.0.1:8000/"
	python3 -m http.server --directory $(WEB_BUILD)/page --bind 127.0.0.1 8000

# The tests include the page's, in a real browser, and the WebAssembly runs.
test: build web
	cmake -S . -B $(BUILD) -DTIDEMARL_WEB_BUILD_DIR=$(abspath $(WEB_BUILD))
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Ticks per second and milliseconds per frame of the standard ponds.
bench: build
	$(BUILD)/tidemarl-sim --bench

# The Debian package of the desktop program and the tool: $(BUILD)/tidemarl_*.deb.
package: build
	cd $(BUILD) && cpack -G DEB

sanitize: setup
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DTIDEMARL_SANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(WEB_BUILD)
