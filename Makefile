# `make play` and `make test` do all set-up on a fresh machine.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ARGS ?=

.PHONY: play test build configure deps bench format clean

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

bench: build
	@scripts/run-benchmarks $(BUILD)

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	@rm -rf $(BUILD)
