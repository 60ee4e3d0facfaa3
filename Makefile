# The two commands of the README: `make play` and `make test`.
# Both install missing Debian packages first (scripts/deps.sh).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: play test deps bench format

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

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i
