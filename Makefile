# The two commands of the README, each complete on a fresh Debian 12 machine:
#   make run    set up, configure, build and start Tamble
#   make test   set up, configure, build and run every test
BUILD_DIR ?= build
CMAKE_FLAGS ?=

.PHONY: run test bench deps configure build clean

deps:
	./scripts/setup-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR)

run: build
	./$(BUILD_DIR)/Tamble

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600

bench: build
	./$(BUILD_DIR)/bench/step_bench

clean:
	rm -rf $(BUILD_DIR)
