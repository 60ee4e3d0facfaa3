# The two commands of the README: `make play` and `make test`.
# Both install missing Debian packages first (scripts/deps.sh).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: play test deps bench format fuzz soak

deps:
	@bash scripts/deps.sh

play: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target tidyshelf
	./build/release/app/tidyshelf $(ARGS)

test: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

# The libFuzzer programs of fuzz/ (clang-16), each run for FUZZ_SECONDS from
# its committed seeds; what they find goes to build/fuzz/corpus, crashes to
# build/fuzz/artifacts. Files live on /dev/shm, where syncing costs nothing.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= content replay save_store preferences font
SYMBOLIZER ?= $(shell command -v llvm-symbolizer-16 || command -v llvm-symbolizer)
fuzz:
	@bash scripts/deps.sh fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target fuzz_targets
	@mkdir -p build/fuzz/artifacts
	@for t in $(FUZZ_TARGETS); do \
	  echo "== $$t"; mkdir -p build/fuzz/corpus/$$t; \
	  TMPDIR=/dev/shm ASAN_SYMBOLIZER_PATH=$(SYMBOLIZER) build/fuzz/fuzz/$${t}_fuzz build/fuzz/corpus/$$t fuzz/corpus/$$t \
	    -dict=fuzz/dict/$$t.dict -max_total_time=$(FUZZ_SECONDS) -timeout=10 -malloc_limit_mb=512 \
	    -artifact_prefix=build/fuzz/artifacts/$$t- -print_final_stats=1 || exit 1; \
	done

# The long reliability runs on the sanitizer build: the autoplay bot over
# SOAK_LEVELS levels, then SOAK_KILLS kills of a store-writing child.
SOAK_LEVELS ?= 1000
SOAK_KILLS ?= 2000
SOAK_SEED ?= 1
soak: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS) --target soak
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ./build/debug/soak --levels $(SOAK_LEVELS) --kills $(SOAK_KILLS) --seed $(SOAK_SEED)

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i
