# The two commands of the README: `make play` and `make test`.
# Both install missing Debian packages first (scripts/deps.sh).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: play test deps bench format levels level-pack level-pictures fuzz soak web web-test-deps web-icons serve-web

deps:
	@bash scripts/deps.sh

# Without a display the game says so and prints the commands that run
# without one (exit code 2): that is no failure of `make play`.
play: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target tidyshelf
	@echo ./build/release/app/tidyshelf $(ARGS)
	@./build/release/app/tidyshelf $(ARGS); status=$$?; [ $$status -eq 2 ] || exit $$status

test: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)
	@$(MAKE) --no-print-directory web web-test-deps
	ctest --preset debug -j $(JOBS)

# The browser build: build/web/site/ holds the page (emscripten, -O2).
web: deps
	@cmake --preset web >/dev/null
	@cmake --build --preset web -j $(JOBS)

# The browser test's npm client (playwright-core, which drives the installed
# Chromium), kept in the build folder with its npm cache.
WEB_TEST_DEPS := build/web/browser-test
web-test-deps:
	@mkdir -p $(WEB_TEST_DEPS)
	@if ! cmp -s tests/web/package-lock.json $(WEB_TEST_DEPS)/package-lock.json \
	    || [ ! -d $(WEB_TEST_DEPS)/node_modules/playwright-core ]; then \
	  cp tests/web/package.json tests/web/package-lock.json $(WEB_TEST_DEPS)/ \
	  && cd $(WEB_TEST_DEPS) && npm ci --no-audit --no-fund --loglevel=error --cache "$$PWD/../npm-cache"; \
	fi

# The browser build's home-screen icons, drawn from the game's models.
web-icons: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target tidyshelf
	./build/release/app/tidyshelf --app-icons app/web/icons

# Serves the page to phones on the same network: open http://THIS-MACHINE:8080/.
PORT ?= 8080
serve-web: web
	python3 -m http.server $(PORT) --directory build/web/site

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

# The level designer's loop: templates from tools/level_designs.py, the
# checker, and the solver writing each level's proof replay.
levels: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target tidyshelf
	/usr/bin/python3 tools/make_levels.py
	./build/release/app/tidyshelf --check-levels
	./build/release/app/tidyshelf --solve-levels --proofs content/levels/proofs
	./build/release/app/tidyshelf --check-levels --pack 1
	./build/release/app/tidyshelf --solve-levels --pack 1 --proofs content/levels/pack/proofs

# Searches the generated pack anew (the solver in the loop, several minutes):
# the accepted attempts go to tools/level_pack.json, the levels to content/levels/pack/.
level-pack: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target tidyshelf
	/usr/bin/python3 tools/make_pack.py build/release/app/tidyshelf

# The contact sheet, the difficulty chart and the measures in docs/levels/.
level-pictures: deps
	@bash scripts/deps.sh pictures
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target tidyshelf
	/usr/bin/python3 tools/level_pictures.py build/release/app/tidyshelf

# The libFuzzer programs of fuzz/ (clang-16), each run for FUZZ_SECONDS from
# its committed seeds; what they find goes to build/fuzz/corpus, crashes to
# build/fuzz/artifacts. Files live on /dev/shm, where syncing costs nothing.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= content replay save_store preferences font notifications meshes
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
