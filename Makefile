# make run  - set up this machine, build, and start Ondavis
# make test - set up this machine, build, and run every test
JOBS ?= $(shell nproc)
BUILD := build
SANBUILD := build-sanitized

.PHONY: run test setup build build-sanitized bench clean

run: build
	./$(BUILD)/ondavis

test: build-sanitized
	cmake -S . -B $(BUILD) -G Ninja -DONDAVIS_SANITIZED_DIR=$(CURDIR)/$(SANBUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

setup:
	bash scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -G Ninja >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The whole program, its suites and the fuzzers under AddressSanitizer and
# UBSan (clang).
build-sanitized: setup
	CXX=clang++ cmake -S . -B $(SANBUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DONDAVIS_GUI=ON -DONDAVIS_BENCH=OFF -DONDAVIS_FUZZ=ON \
	  -DONDAVIS_SANITIZE=address,undefined >/dev/null
	cmake --build $(SANBUILD) -j $(JOBS)

bench: build
	for b in $(BUILD)/bench/bench_*; do $$b; done

clean:
	rm -rf $(BUILD) $(SANBUILD)
