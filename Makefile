# The two commands of the README: `make play` and `make test`.
# Both install missing Debian packages first (scripts/deps.sh).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: play test deps bench format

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
	ctest --preset debug -j $(JOBS)

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i
