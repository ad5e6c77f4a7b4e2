# Plumora Pro: `make run` builds and starts the editor, `make test` builds and runs every test,
# `make bench` builds the benchmarks.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
CMAKE_FLAGS ?=

.PHONY: deps deps-run deps-test deps-bench deps-fuzz configure build build-tests run test bench test-asan test-tsan fuzz install clean

# Each target first installs the Debian packages it needs (scripts/deps/):
# run and install what builds and runs the program, test adds what the tests
# use, bench the benchmarks' peers, fuzz clang. `scripts/install-deps --print
# TARGET` lists them.
deps: deps-run
deps-run deps-test deps-bench deps-fuzz: deps-%:
	bash scripts/install-deps $*

CONFIGURE = cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps-run
	$(CONFIGURE)

# The program and its libraries only: the window comes up without waiting for
# the tests and benchmarks, and their libraries need not be installed.
build: configure
	cmake --build $(BUILD) -j $(JOBS)

build-tests: deps-test
	$(CONFIGURE) -DPLUMORA_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) -j $(JOBS) --target build_tests

bench: deps-bench
	$(CONFIGURE) -DPLUMORA_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks

run: build
	./$(BUILD)/bin/qorvpro

# GUI tests need a display: the whole suite runs under one Xvfb.
test: build-tests
	cd $(BUILD) && xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure -j $(JOBS)

# The suite built with AddressSanitizer and UndefinedBehaviorSanitizer in a
# folder of its own (build-asan; the benchmarks are left out).
test-asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="$(CMAKE_FLAGS) -DPLUMORA_SANITIZE=address,undefined"

# The test programs that run threads (a tool's output reader, statements, closers, the explorer's
# worker, find in files, the hand-over listener) built with ThreadSanitizer.
TSAN_TESTS = platform_tests editor_tests seekwell_tests database_core_tests database_wx_tests database_explorer_tests app_sql_tests
test-tsan: deps-test
	cmake -S . -B build-tsan -G Ninja $(CMAKE_FLAGS) -DPLUMORA_SANITIZE=thread -DPLUMORA_TESTS=ON
	cmake --build build-tsan -j $(JOBS)
	cmake --build build-tsan -j $(JOBS) --target $(TSAN_TESTS)
	cd build-tsan && xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure -j $(JOBS) \
	  -R '^($(subst $(eval) ,|,$(TSAN_TESTS)))$$'

# The readers' fuzzers (libFuzzer: clang, which the other targets do not
# need) in build-fuzz, each run FUZZ_SECONDS from its seed corpus under Xvfb;
# new inputs land in build-fuzz/corpus, findings in build-fuzz/findings.
FUZZ_SECONDS ?= 300
fuzz: deps-fuzz
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja $(CMAKE_FLAGS) -DPLUMORA_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	bash scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# Lays the program under $(PREFIX) (DESTDIR=... stages it elsewhere).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)
