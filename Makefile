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

# The game's cost on this machine, measured on the real program in a pseudo-terminal: about
# a minute, one line per figure (see docs/performance.md). Not part of `make test`.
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
	rm -rf $(BUILD) $(ASAN_BUILD)
