# A thin front over CMake: `make play` to play, `make test` to run every test.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)

.PHONY: all build play test test-sanitize bench clean install package

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/triple-dalvo $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDALVO_SANITIZE=ON

# The same tests with address and undefined-behaviour sanitizers (fewer monkey games: they
# run ten times slower there).
test-sanitize: $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	DALVO_MONKEY_PROGRAMS=100 DALVO_MONKEY_GAMES=60 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The game's cost on this machine, measured on the real program in a pseudo-terminal beside
# C and curses references built at the time: about three minutes, one line per figure (see
# docs/performance.md). Not part of `make test`.
bench: build
	python3 -B bench/bench.py --build $(BUILD)

# The game to $(DESTDIR)$(PREFIX)/games, its manual page to share/man/man6 (as Debian games).
PREFIX ?= /usr/local
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package in $(BUILD): install it with `dpkg -i $(BUILD)/triple-dalvo_*.deb`.
package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

# The high-score reader under libFuzzer, for FUZZ_SECONDS; any finding fails. New inputs go to
# $(FUZZ_BUILD)/corpus and findings to $(FUZZ_BUILD)/findings; fuzz/corpus is only read.
FUZZ_BUILD ?= build-fuzz
FUZZ_CXX ?= clang++-14
FUZZ_SECONDS ?= 60

$(FUZZ_BUILD)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) \
	  -DDALVO_FUZZ=ON -DDALVO_TESTS=OFF

.PHONY: fuzz soak
fuzz: $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target high_score_fuzzer
	mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/findings
	$(FUZZ_BUILD)/fuzz/high_score_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	  -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/findings/ $(FUZZ_BUILD)/corpus fuzz/corpus

# Long runs: many more monkey games, and ten minutes of fuzzing.
SOAK_FUZZ_SECONDS ?= 600
soak: build
	DALVO_MONKEY_PROGRAMS=5000 DALVO_MONKEY_GAMES=3000 \
	  ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 7200 -R '^Monkey\.'
	$(MAKE) fuzz FUZZ_SECONDS=$(SOAK_FUZZ_SECONDS)
