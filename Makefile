# The two commands of the README: `make play` and `make test`.
# Both install missing Debian packages first (scripts/deps.sh).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: play test deps bench format web web-test-deps serve-web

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

# Serves the page to phones on the same network: open http://THIS-MACHINE:8080/.
PORT ?= 8080
serve-web: web
	python3 -m http.server $(PORT) --directory build/web/site

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i
