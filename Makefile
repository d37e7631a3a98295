# The two commands of the README, each complete on a fresh Debian 12 machine:
#   make run    set up, configure, build and start Tamble
#   make test   set up, configure, build and run every test: the normal build's tests, the Debian
#               package's checks, every test built with AddressSanitizer and
#               UndefinedBehaviorSanitizer, those of the layers without windows with ThreadSanitizer, and the
#               fuzz targets over their seeds and for a minute each (when clang is there)
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
TSAN_DIR ?= build-tsan
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 600

.PHONY: run test package package-test sanitize-test tsan-test fuzz-test fuzz bench deps configure build clean

deps:
	./scripts/setup-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR)

run: build
	./$(BUILD_DIR)/tamble

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600
	$(MAKE) --no-print-directory package-test
	$(MAKE) --no-print-directory sanitize-test
	$(MAKE) --no-print-directory tsan-test
	$(MAKE) --no-print-directory fuzz-test

# The Debian package, tamble_<version>_<arch>.deb in the build folder.
package: build
	cmake --build $(BUILD_DIR) --target package

# The package built, unpacked into a temporary folder and checked there, and lintian on it.
package-test: build
	./scripts/check-package $(BUILD_DIR)

# Every layer and its tests, the windows and the program included, with AddressSanitizer (leaks
# reported) and UndefinedBehaviorSanitizer, halting on the first report. Only leaks inside libraries
# built without the sanitizer are suppressed (tests/lsan-suppressions.txt, each with its reason).
sanitize-test: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMBLE_SANITIZE=ON \
	  -DTAMBLE_BUILD_UI=ON -DTAMBLE_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_DIR)
	cd $(ASAN_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS="halt_on_error=1 detect_leaks=1" \
	  LSAN_OPTIONS="suppressions=$(CURDIR)/tests/lsan-suppressions.txt print_suppressions=0" \
	  UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
	  ctest --output-on-failure --timeout 900

# The same code and tests with ThreadSanitizer (the stress test of two threads on one model among
# them), halting on the first report. The JACK peer tests are left out: under the sanitizer's
# slowdown their external monitor misses its deadlines. Reports from inside libraries built without
# the sanitizer are suppressed (tests/tsan-suppressions.txt); ours never are.
tsan-test: deps
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMBLE_TSAN=ON \
	  -DTAMBLE_BUILD_UI=OFF -DTAMBLE_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(TSAN_DIR)
	cd $(TSAN_DIR) && QT_QPA_PLATFORM=offscreen \
	  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan-suppressions.txt" \
	  ctest --output-on-failure --timeout 900 -LE jack

fuzz-test: deps
	./scripts/run-fuzz 60

# Longer fuzzing: FUZZ_SECONDS per target (default 600).
fuzz: deps
	./scripts/run-fuzz $(FUZZ_SECONDS)

# Every benchmark: the step (and the capture's share of it), an undo step, painting a frame, the
# background picture, the synthesizer's start, the limiter on its output, and writing what was
# played.
bench: build
	./$(BUILD_DIR)/bench/step_bench
	./$(BUILD_DIR)/bench/undo_bench
	./$(BUILD_DIR)/bench/paint_bench
	./$(BUILD_DIR)/bench/background_bench
	./$(BUILD_DIR)/bench/synth_start_bench
	./$(BUILD_DIR)/bench/limiter_bench
	./$(BUILD_DIR)/bench/export_bench

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(TSAN_DIR) build-fuzz
