# The two set-up commands: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: run test build deps bench clean test-sanitize fuzz soak package test-package

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)

# The Debian package $(BUILD)/dungeon-generator_<version>_<arch>.deb.
package: build
	@cmake --build $(BUILD) --target package

# The package installed into a fresh Debian root and used there (needs root
# and Debian's archive; skipped with one line otherwise).
test-package: package
	@bash packaging/install_test.sh $(BUILD)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done
	@PYTHONPATH=$(BUILD)/python /usr/bin/python3 bench/bench_library.py $(BUILD)

# The test suite under AddressSanitizer and UndefinedBehaviorSanitizer (-O1);
# SANITIZE_SKIP is a ctest pattern of tests left out (CI leaves out the slowest).
SANITIZE_BUILD ?= build-sanitize
SANITIZE_SKIP  ?=
SANITIZE_FLAGS := -O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan_suppressions.txt \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) $(if $(SANITIZE_SKIP),-E '$(SANITIZE_SKIP)')

# Every fuzz target for FUZZ_SECONDS seconds, one after the other.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 300
fuzz:
	@bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Thousands of generations with every finished-map promise checked (not in CI).
SOAK_SEEDS ?= 2000
soak: build
	@$(BUILD)/tests/soak_maps $(SOAK_SEEDS) 20

clean:
	@rm -rf $(BUILD)
