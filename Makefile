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

# Every benchmark program, one after another; the first that fails (ends
# with an error, or reports one for a benchmark) stops the run. The figures
# stay in $(BUILD)/bench-results/<program>.json. The benchmarks that draw
# with OpenGL need a display: a virtual X server; the others choose Qt's
# offscreen platform themselves where they need Qt.
GL_BENCHES := bench_gui_about
XVFB := xvfb-run -a -s "-screen 0 1280x1024x24"
BENCH_OUT = --benchmark_out=$(BUILD)/bench-results/$$name.json --benchmark_out_format=json

bench: build
	mkdir -p $(BUILD)/bench-results
	@set -e; for b in $(BUILD)/bench/bench_*; do \
	  name=$$(basename $$b); \
	  case " $(GL_BENCHES) " in \
	    *" $$name "*) $(XVFB) $$b $(BENCH_OUT) ;; \
	    *) $$b $(BENCH_OUT) ;; \
	  esac; \
	  if grep -q '"error_occurred": true' $(BUILD)/bench-results/$$name.json; then \
	    echo "$$name: a benchmark reported an error"; exit 1; \
	  fi; \
	done

clean:
	rm -rf $(BUILD) $(SANBUILD)
