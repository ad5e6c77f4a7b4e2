# Plumora Pro: `make run` builds and starts the editor, `make test` builds and runs every test,
# `make bench` builds the benchmarks.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
CMAKE_FLAGS ?=

.PHONY: deps configure build build-tests run test bench install clean

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

# The program and its libraries only: the window comes up without waiting for
# the tests and benchmarks.
build: configure
	cmake --build $(BUILD) -j $(JOBS)

build-tests: build
	cmake --build $(BUILD) -j $(JOBS) --target build_tests

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks

run: build
	./$(BUILD)/bin/qorvpro

# GUI tests need a display: the whole suite runs under one Xvfb.
test: build-tests
	cd $(BUILD) && xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure -j $(JOBS)

# Lays the program under $(PREFIX) (DESTDIR=... stages it elsewhere).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)
