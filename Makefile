# The two entry points: `make run` and `make test`.
JOBS ?= $(shell nproc)
# Seconds each fuzz target runs under `make fuzz`; RUNS=n ends a target
# sooner, once it has run n inputs.
SECONDS ?= 60
RUNS ?=
WIN  := build/win
HOST := build/host

.PHONY: all setup build build-win build-host register test test-win test-host run fuzz clean

all: build

setup:
	@scripts/setup.sh

build: setup build-win build-host

build-win:
	@cmake -S . -B $(WIN) -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake >/dev/null
	@cmake --build $(WIN) -j $(JOBS)

build-host:
	@cmake -S . -B $(HOST) >/dev/null
	@cmake --build $(HOST) -j $(JOBS)

register: build-win
	@scripts/register.sh

test: setup build register
	@scripts/test.sh

run: setup build-win register
	@scripts/run.sh

fuzz: setup
	@FUZZ_SECONDS=$(SECONDS) FUZZ_RUNS=$(RUNS) JOBS=$(JOBS) scripts/fuzz.sh

clean:
	rm -rf build/win build/host build/fuzz
