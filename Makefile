# `make play` and `make test` do all set-up on a fresh machine.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ARGS ?=

.PHONY: play test build configure deps bench format clean fuzz sanitize soak

deps:
	@scripts/bootstrap-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

# The build's progress goes to a log, shown only when the build fails.
play: deps
	@mkdir -p $(BUILD)
	@echo "make play: building (progress in $(BUILD)/play-build.log)"
	@if ! { cmake -S . -B $(BUILD) $(CMAKE_FLAGS) && \
	        cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory; } >$(BUILD)/play-build.log 2>&1; then \
	  cat $(BUILD)/play-build.log; \
	  echo "make play: the build failed (the log above is $(BUILD)/play-build.log)" >&2; exit 1; \
	fi
	@scripts/play $(BUILD) $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Every test under AddressSanitizer and UBSan in build-asan (debug sections compressed:
# each test program holds the whole engine); leaks inside the system's GL driver are
# suppressed by tests/lsan.supp.
sanitize: deps
	@cmake -S . -B build-asan -DRAILSHOT_SANITIZE=address,undefined \
		-DCMAKE_EXE_LINKER_FLAGS=-Wl,--compress-debug-sections=zlib $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-asan -j $(JOBS) -- --no-print-directory
	@cd build-asan && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The libFuzzer targets with Clang, FUZZ_SECONDS (60) each; see scripts/fuzz.
fuzz: deps
	@JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" scripts/fuzz

# The bot's 1,000 chapters under ASan+UBSan and the SIGKILL test (long: not in make test);
# SOAK_CHAPTERS and SOAK_KILLS shorten it (see scripts/soak).
soak: deps
	@JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" scripts/soak

bench: build
	@scripts/run-benchmarks $(BUILD)

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	@rm -rf $(BUILD)
