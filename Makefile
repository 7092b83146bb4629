# The two commands: `make run` and `make test`. Each installs what is missing, configures and builds.
PRESET ?= dev
BUILD := build/$(PRESET)
# CI builds with warnings as errors.
CMAKE_FLAGS := $(if $(CI),-DVAZERE_WERROR=ON,)

# The scale-1 tree that bench/run_bench.py makes and keeps.
BENCH_TREE = $(shell python3 -c 'import tempfile; print(tempfile.gettempdir())')/vazere-bench/scale-1-seed-1/home

.PHONY: all deps configure build run test test-asan test-tsan format format-check bench package clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) $(CMAKE_FLAGS) --log-level=WARNING

build: configure
	@cmake --build --preset $(PRESET)

run: build
	@$(BUILD)/app/vazere-cleaner

test: build
	@ctest --preset $(PRESET)

# Every test but the install and end-to-end ones under AddressSanitizer and UndefinedBehaviorSanitizer;
# builds only the programs those tests run.
# The sanitizer presets keep line tables only (-g1): enough for their reports, and about a third
# quicker to build than full debugging information.
test-asan: deps
	@cmake --preset asan $(CMAKE_FLAGS) --log-level=WARNING
	@cmake --build --preset asan
	@ctest --preset asan

# The tests of code that runs on several threads (vazere_add_test(... THREADS)) under ThreadSanitizer.
test-tsan: deps
	@cmake --preset tsan $(CMAKE_FLAGS) --log-level=WARNING
	@cmake --build --preset tsan
	@ctest --preset tsan

# Checks (format-check, also a test of `make test`) or rewrites (format) every C++ file against .clang-format.
format-check:
	@scripts/check-format

format:
	@scripts/check-format --fix

bench:
	@scripts/install-deps bench
	@cmake --preset release --log-level=WARNING
	@cmake --build --preset release
	@python3 bench/run_bench.py --build build/release
	@QT_QPA_PLATFORM=offscreen build/release/bench/results_bench
	@QT_QPA_PLATFORM=offscreen build/release/bench/scan_responsiveness_bench "$(BENCH_TREE)"
	@python3 bench/removal_bench.py --build build/release
	@python3 bench/git_index_bench.py --after build/release/cli/vazere
	@# The window's cleaning removes what it finds: it works on a copy.
	@copy="$$(mktemp -d)" && cp -a "$(BENCH_TREE)" "$$copy/home" && \
		QT_QPA_PLATFORM=offscreen build/release/bench/scan_responsiveness_bench "$$copy/home" --clean; \
		status=$$?; chmod -R u+rwx "$$copy"; rm -rf "$$copy"; exit $$status

# The Debian package, from a tree that builds only what the package ships.
# `make package MAINTAINER="Name <address>"` sets its Maintainer field.
package: deps
	@cmake --preset package $(CMAKE_FLAGS) --log-level=WARNING \
		$(if $(MAINTAINER),'-DVAZERE_PACKAGE_MAINTAINER=$(MAINTAINER)',)
	@cmake --build --preset package
	@cd build/package && cpack -G DEB

clean:
	@rm -rf build
