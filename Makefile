# A thin front over CMake: `make play` to play, `make test` to run every test. Each target
# first makes sure the Debian packages it needs are installed (tools/install-prerequisites:
# as root it installs them, saying which, otherwise it names them); `make install` only
# names them.
BUILD ?= build
RELEASE_BUILD ?= build-release
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
PREREQUISITES ?= tools/install-prerequisites

.PHONY: all game build play test check-reproducible test-fast test-sanitize check-release release bench \
  bench-strategy clean install \
  uninstall package

all: build

# A new build directory is made for Ninja where it is installed (the tests' packages bring it):
# make builds one target after another, Ninja starts the tests' compiles beside the library's,
# which keeps two processors busy to the end. A directory made before keeps its generator.
DEVELOPMENT_GENERATOR = $$(test -f $(BUILD)/CMakeCache.txt || ! command -v ninja >/dev/null || \
  echo -G Ninja)
DEVELOPMENT = cmake -S . -B $(BUILD) $(DEVELOPMENT_GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The game alone. A build that nothing configured yet is configured without the tests, so it
# needs no GoogleTest; one that has the tests keeps them, and `make test` after `make play`
# builds the game only once.
game:
	$(PREREQUISITES) game
	test -f $(BUILD)/CMakeCache.txt || $(DEVELOPMENT) -DDALVO_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target triple-dalvo

# Everything, the tests included, in the same build.
build:
	$(PREREQUISITES) test
	grep -qx 'DALVO_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt 2>/dev/null || \
	  $(DEVELOPMENT) -DDALVO_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

play: game
	./$(BUILD)/triple-dalvo $(ARGS)

# The real-time tests (label real-time) spend most of their time waiting (a terminal in tmux,
# the game's delays, the speaker): ctest runs at most REAL_TIME_JOBS of them at once, twice
# the processors and at least eight, and beside them one quick test for each processor, so
# that the quick tests always fill the machine and the real-time ones never crowd each
# other out. (On two processors: four at once left the tests 32 s, eight 27 s, sixteen
# starved the speaker's tests.) The limit is a ctest resource, real_time, that each real-time test takes a
# slot of; a ctest run without the resource file runs them unlimited.
REAL_TIME_JOBS ?= $(shell n=$$(( $(JOBS) * 2 )); echo $$(( n < 8 ? 8 : n )))
TEST_JOBS ?= $(shell echo $$(( $(REAL_TIME_JOBS) + $(JOBS) )))
CTEST = ctest --output-on-failure --no-tests=error -j $(TEST_JOBS) --resource-spec-file
define real_time_resources
printf '{"version": {"major": 1, "minor": 0}, "local": [{"real_time": [{"id": "0", "slots": %d}]}]}\n' \
  $(REAL_TIME_JOBS) > $(1)/real_time_resources.json
endef

# --no-tests=error: a build configured without the tests (by `make play`) fails here
# instead of passing with nothing run.
# The tests labelled rebuilds (the package built twice from scratch, to compare) take two
# minutes of two processors: `make check-reproducible` runs them, and CI does.
test: build
	$(call real_time_resources,$(BUILD))
	$(CTEST) $(abspath $(BUILD))/real_time_resources.json --test-dir $(BUILD) -LE rebuilds

check-reproducible: build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -L rebuilds

# The loop to keep while changing code: every test of `make test`'s build but those that wait
# in real time and those that build and check the package.
test-fast: build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS) \
	  -LE 'real-time|package'

# The same tests with address and undefined-behaviour sanitizers (fewer monkey games: they
# run ten times slower there), but those in real terminal emulators (label emulator): they
# judge the emulators' pixels, and the game under the sanitizers is the tmux tests' part.
# Built file by file, not in unity batches: a batch can hide a test file's missing include.
test-sanitize:
	$(PREREQUISITES) test
	test -f $(ASAN_BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDALVO_SANITIZE=ON -DDALVO_UNITY=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	$(call real_time_resources,$(ASAN_BUILD))
	DALVO_MONKEY_PROGRAMS=100 DALVO_MONKEY_GAMES=60 \
	  $(CTEST) $(abspath $(ASAN_BUILD))/real_time_resources.json --test-dir $(ASAN_BUILD) -LE 'rebuilds|emulator'

# The game's cost on this machine, measured on the real program in a pseudo-terminal beside
# C and curses references built at the time: about three minutes, one line per figure (see
# docs/performance.md). Not part of `make test`.
bench: build bench-strategy
	python3 -B bench/bench.py --build $(BUILD)

# The computer players: the exact one-column optimum, the table's build time and size, each
# level's scores over STRATEGY_GAMES seeded games played by the real game flow (100,000 by
# default), the time of a computer's turn, and the levels' win rates against each other over
# STRATEGY_HEAD_TO_HEAD seeds a pair; printed and written to $(BUILD)/bench/strategy.json.
# It uses every processor (STRATEGY_THREADS to use fewer): about three and a half minutes on
# fourteen.
STRATEGY_GAMES ?= 100000
STRATEGY_HEAD_TO_HEAD ?= 20000
STRATEGY_THREADS ?= $(shell nproc)
bench-strategy: build
	./$(BUILD)/bench/strategy_bench --games $(STRATEGY_GAMES) \
	  --head-to-head $(STRATEGY_HEAD_TO_HEAD) --threads $(STRATEGY_THREADS) \
	  --json $(BUILD)/bench/strategy.json

# The game's Release build, as users build it, but with warnings as errors: CI sees what only
# the optimiser warns about. Nothing is run.
CHECK_RELEASE_BUILD ?= build-check-release
check-release:
	$(PREREQUISITES) game
	cmake -S . -B $(CHECK_RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DDALVO_WERROR=ON
	cmake --build $(CHECK_RELEASE_BUILD) -j $(JOBS)

# What is installed and packaged is a release build of the game alone, stripped:
# INSTALL_BUILD_TYPE=RelWithDebInfo (say) builds another kind.
INSTALL_BUILD_TYPE ?= Release
CONFIGURE_RELEASE = cmake -S . -B "$(RELEASE_BUILD)" -DCMAKE_BUILD_TYPE=$(INSTALL_BUILD_TYPE) \
  -DDALVO_TESTS=OFF
release:
	$(PREREQUISITES) game
	$(CONFIGURE_RELEASE)
	cmake --build "$(RELEASE_BUILD)" -j $(JOBS)

# The game and its desktop launcher to $(DESTDIR)$(PREFIX)/games, the manual page to
# share/man/man6 (as Debian games), the menu entry, icon and metainfo to share/applications,
# share/icons and share/metainfo, the licence and changelog to share/doc/triple-dalvo; what
# went where, and which folders it made, is recorded in $(RELEASE_BUILD)/install_record.txt
# (cmake/install_recorded.cmake), which `make package` leaves alone. It installs no Debian
# package, even as root: it needs what `make play` needed, and names what is missing. A
# release build made beforehand (`make release`, as yourself) is only brought up to date, so
# that `sudo make install` leaves it yours.
PREFIX ?= /usr/local
INSTALL_RECORD = $(RELEASE_BUILD)/install_record.txt
install:
	$(PREREQUISITES) --check game
	test -f "$(RELEASE_BUILD)/CMakeCache.txt" || $(CONFIGURE_RELEASE)
	cmake --build "$(RELEASE_BUILD)" -j $(JOBS)
	cmake -DBUILD="$(RELEASE_BUILD)" -DPREFIX="$(PREFIX)" -DDESTDIR="$(DESTDIR)" -DSTRIP=ON \
	  -DRECORD="$(INSTALL_RECORD)" -P cmake/install_recorded.cmake

# Removes what the last `make install` put there and is still as it left it (give the same
# DESTDIR), never a file a Debian package owns, and the folders it made once they are empty;
# folders that were there before stay, and so do the players' scores.
uninstall:
	cmake -DRECORD="$(INSTALL_RECORD)" -DDESTDIR="$(DESTDIR)" -P cmake/uninstall.cmake

# A Debian package in $(RELEASE_BUILD): install it with
# `sudo apt install ./$(RELEASE_BUILD)/triple-dalvo_*.deb`. The same commit gives the same
# bytes: every date is the last commit's.
package:
	$(PREREQUISITES) package
	$(CONFIGURE_RELEASE)
	cmake --build "$(RELEASE_BUILD)" -j $(JOBS)
	cmake --build "$(RELEASE_BUILD)" --target package

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(RELEASE_BUILD) $(CHECK_RELEASE_BUILD) \
	  $(CLANG_BUILD)

# A recorded game as a test case: `make record-test RECORD=FILE NAME=NAME` checks that this
# build replays it with every turn's dice matching, then copies it to tests/records/NAME.record,
# which the test RecordedGames.ReplayAsTheyWereRecorded replays from then on. The last game's
# record is the newest file in ~/.local/state/triple-dalvo (see the README).
.PHONY: record-test check-replay-clang
record-test: game
	@test -n "$(RECORD)" -a -n "$(NAME)" || \
	  { echo "usage: make record-test RECORD=FILE NAME=NAME" >&2; exit 2; }
	./$(BUILD)/triple-dalvo --replay "$(RECORD)" --check
	cp "$(RECORD)" tests/records/$(NAME).record
	@echo "tests/records/$(NAME).record: replayed by ctest -R RecordedGames"

# The games in tests/records, recorded by a GCC build, replayed by a Clang build (Release, as
# users build it, with the tests): the same dice and every screen the same, by its digest.
# Clang's own warnings are not this target's concern (check-release has GCC's as errors).
CLANG_BUILD ?= build-clang
CLANG_CXX ?= clang++-14
check-replay-clang:
	$(PREREQUISITES) test fuzz
	test -f $(CLANG_BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=$(CLANG_CXX) \
	  -DDALVO_TESTS=ON -DDALVO_WERROR=OFF
	cmake --build $(CLANG_BUILD) -j $(JOBS) --target dalvo_tests
	$(CLANG_BUILD)/tests/dalvo_tests --gtest_filter='RecordedGames.*:RecordedGame.*'

# The high-score reader under libFuzzer, for FUZZ_SECONDS; any finding fails. New inputs go to
# $(FUZZ_BUILD)/corpus and findings to $(FUZZ_BUILD)/findings; fuzz/corpus is only read.
FUZZ_BUILD ?= build-fuzz
FUZZ_CXX ?= clang++-14
FUZZ_SECONDS ?= 60

.PHONY: fuzz soak
fuzz:
	$(PREREQUISITES) fuzz
	test -f $(FUZZ_BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) \
	  -DDALVO_FUZZ=ON -DDALVO_TESTS=OFF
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
