// Keys typed into a real terminal (tmux) reach the program as game key codes: the probe
// program reads them through the terminal device and shows their codes on row 22.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>

#include "terminal/terminal_pane.h"

namespace dalvo::testing {
namespace {

constexpr int kKeysRow = 22;

std::string KeysLine(const PaneGrid& grid) {
  std::string line = GridText(grid, kKeysRow, 1, 80);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

bool LineEndsWith(const PaneGrid& grid, const std::string& codes) {
  const std::string line = KeysLine(grid);
  return line.size() >= codes.size() + 1 &&
         line.compare(line.size() - codes.size() - 1, std::string::npos, " " + codes) == 0;
}

std::unique_ptr<TmuxPane> StartProbe(const std::string& mode, const std::string& term,
                                     const std::string& locale,
                                     const std::string& escdelay = "25") {
  auto pane =
      std::make_unique<TmuxPane>(ProgramCommand(ProbeBinary(), mode, term, locale, escdelay));
  EXPECT_TRUE(pane->Await([](const PaneGrid& grid) { return KeysLine(grid) == "keys:"; }))
      << GridDump(pane->Grid());
  return pane;
}

// Sends marker 'x' (120), then what `send` sends, then marker 'y' (121): the keys row must end
// with 120 (unless `pushed_out` by many codes), the game key codes `codes` ("" for none), 121.
void ExpectCodesBetweenMarkers(TmuxPane& pane, const std::function<void()>& send,
                               const std::string& codes, bool pushed_out = false) {
  pane.SendKeys({"x"});
  ASSERT_TRUE(pane.Await([](const PaneGrid& grid) { return LineEndsWith(grid, "120"); }))
      << KeysLine(pane.Grid());
  send();
  pane.SendKeys({"y"});
  const std::string expected =
      (pushed_out ? "" : "120 ") + codes + (codes.empty() ? "" : " ") + "121";
  EXPECT_TRUE(pane.Await([&](const PaneGrid& grid) { return LineEndsWith(grid, expected); }))
      << KeysLine(pane.Grid());
}

struct KeyCase {
  std::vector<std::string> hex;   // raw bytes, or else
  std::vector<std::string> keys;  // tmux key names or literal text
  std::string codes;              // the game key codes expected, "" for none
  bool needs_utf8 = false;
};

const KeyCase kKeyCases[] = {
    {{"1b", "5b", "41"}, {}, "0 72"},  // normal cursor mode
    {{"1b", "4f", "41"}, {}, "0 72"},  // application cursor mode
    {{"1b", "5b", "42"}, {}, "0 80"},
    {{"1b", "4f", "42"}, {}, "0 80"},
    {{"1b", "5b", "44"}, {}, "0 75"},
    {{"1b", "4f", "44"}, {}, "0 75"},
    {{"1b", "5b", "43"}, {}, "0 77"},
    {{"1b", "4f", "43"}, {}, "0 77"},
    {{}, {"Up", "Down", "Left", "Right"}, "0 72 0 80 0 75 0 77"},
    {{}, {"Home", "End", "PPage", "NPage"}, "0 71 0 79 0 73 0 81"},
    {{}, {"IC", "DC", "F1", "F10"}, "0 82 0 83 0 59 0 68"},
    {{}, {"BSpace"}, "8"},
    {{"7f", "08"}, {}, "8 8"},
    {{}, {"Enter"}, "13"},
    {{"0d"}, {}, "13"},
    // ESC, with the marker right behind it, and ESC typed ahead of other keys in one write:
    // ESC, then each key as its own.
    {{}, {"Escape"}, "27"},
    {{"1b", "61", "62"}, {}, "27 97 98"},
    {{}, {"M-1"}, "27 49"},
    {{"1b", "1b"}, {}, "27 27"},
    {{"1b", "5b"}, {}, "27 91"},                // a sequence's start, and no more of it
    {{"1b", "1b", "5b", "41"}, {}, "27 0 72"},  // ESC typed ahead of an arrow
    {{}, {"a", "Z", "5", " "}, "97 90 53 32"},
    // The application keypad as a PC's with NumLock off: 8 2 4 6 7 1 9 3 0 . are the arrows,
    // Home, End, PgUp, PgDn, Ins and Del; 5 is nothing; ENTER and the operators are
    // themselves.
    {{"1b", "4f", "78", "1b", "4f", "72", "1b", "4f", "74", "1b", "4f", "76"},
     {},
     "0 72 0 80 0 75 0 77"},
    {{"1b", "4f", "77", "1b", "4f", "71", "1b", "4f", "79", "1b", "4f", "73"},
     {},
     "0 71 0 79 0 73 0 81"},
    {{"1b", "4f", "70", "1b", "4f", "6e", "1b", "4f", "75"}, {}, "0 82 0 83"},
    {{"1b", "4f", "4d", "1b", "4f", "6b", "1b", "4f", "6d", "1b", "4f", "6a", "1b", "4f", "6f"},
     {},
     "13 43 45 42 47"},
    {{"1b", "4f", "45", "1b", "5b", "45"}, {}, ""},  // 5 in normal mode
    {{}, {"é", "ü", "£", "Ç"}, "130 129 156 128", true},
    {{}, {"€", "☃"}, "", true},  // not in the code page: dropped
};

// Every key, in each terminal type and locale, gives its codes and nothing else.
TEST(TerminalKeyInputTest, KeysGiveTheirGameCodes) {
  for (const char* term : {"xterm", "tmux-256color", "linux", "vt100"}) {
    for (const char* locale : {"C.UTF-8", "C"}) {
      const bool utf8 = std::string(locale) == "C.UTF-8";
      if (!utf8 && std::string(term) != "xterm") continue;
      SCOPED_TRACE(std::string(term) + " " + locale);
      auto pane = StartProbe("keys", term, locale);
      for (const KeyCase& key : kKeyCases) {
        if (key.needs_utf8 && !utf8) continue;
        SCOPED_TRACE("case " + key.codes);
        ExpectCodesBetweenMarkers(
            *pane,
            [&] {
              if (!key.hex.empty()) pane->SendHex(key.hex);
              if (!key.keys.empty()) pane->SendKeys(key.keys);
            },
            key.codes);
      }
    }
  }
}

// Bytes that make no character are ignored keys, whether they come once, three times running
// or in one burst of 300: the program goes on and the key behind them arrives. A Latin-1
// "é", 0xFF, a lone continuation byte, a lone lead byte and NUL make none in either locale; a
// UTF-8 "é" makes one where the locale is UTF-8.
TEST(TerminalKeyInputTest, BytesThatMakeNoKeyAreIgnored) {
  const struct {
    std::vector<std::string> bytes;
    std::string utf8_code;  // its key in a UTF-8 locale, "" for none
  } cases[] = {{{"e9"}, ""}, {{"ff"}, ""},          {{"80"}, ""},
               {{"c3"}, ""}, {{"c3", "a9"}, "130"}, {{"00"}, ""}};
  for (const char* locale : {"C.UTF-8", "C"}) {
    const bool utf8 = std::string(locale) == "C.UTF-8";
    auto pane = StartProbe("keys", "xterm", locale);
    for (const auto& stray : cases) {
      const std::string code = utf8 ? stray.utf8_code : "";
      for (const int times : {1, 3, 300}) {
        SCOPED_TRACE(std::string(locale) + " " + stray.bytes.front() + " x" +
                     std::to_string(times));
        // Once or three times, a write each; 300 times in one write.
        const int writes = times == 300 ? 1 : times;
        std::vector<std::string> write;
        for (int index = 0; index < times / writes; ++index) {
          write.insert(write.end(), stray.bytes.begin(), stray.bytes.end());
        }
        std::string codes;
        // The keys row keeps only the last codes, about fifteen of them.
        for (int index = 0; index < std::min(times, 15) && !code.empty(); ++index) {
          codes += (codes.empty() ? "" : " ") + code;
        }
        ExpectCodesBetweenMarkers(
            *pane,
            [&] {
              for (int index = 0; index < writes; ++index) pane->SendHex(write);
            },
            codes, times == 300 && !code.empty());
      }
    }
  }
}

// Milliseconds from sending `key` until `codes` ends the keys row.
long Latency(TmuxPane& pane, const std::string& key, const std::string& codes) {
  pane.SendKeys({"x"});
  EXPECT_TRUE(pane.Await([](const PaneGrid& grid) { return LineEndsWith(grid, "120"); }));
  const auto start = std::chrono::steady_clock::now();
  pane.SendKeys({key});
  EXPECT_TRUE(pane.AwaitFirst([&](const PaneGrid& grid) {
    return LineEndsWith(grid, "120 " + codes);
  })) << KeysLine(pane.Grid());
  return static_cast<long>(
      std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start).count());
}

// ESC is told from the start of a key's sequence after 25 ms, or after the user's ESCDELAY:
// each beside a plain key's latency (the same path through tmux, measured just before).
TEST(TerminalKeyInputTest, EscapeArrivesWithinFiftyMillisecondsOrTheUsersDelay) {
  auto pane = StartProbe("keys", "xterm", "C.UTF-8");
  // The fastest of a few tries: a loaded machine may delay any one of them.
  long fastest = 1000, plain = 1000;
  for (int attempt = 0; attempt < 5 && fastest - plain >= 50; ++attempt) {
    plain = std::min(plain, Latency(*pane, "a", "97"));
    fastest = std::min(fastest, Latency(*pane, "Escape", "27"));
  }
  EXPECT_LT(fastest - plain, 50) << fastest << " ms, a plain key " << plain << " ms";

  auto slow = StartProbe("keys", "xterm", "C.UTF-8", "400");
  const long slow_plain = Latency(*slow, "a", "97");
  const long honoured = Latency(*slow, "Escape", "27");
  EXPECT_GE(honoured, 380);
  EXPECT_LT(honoured - slow_plain, 1000) << honoured << " ms, a plain key " << slow_plain << " ms";
}

// Ctrl-Z gives the terminal back (the alternate screen and keypad mode off) and fg takes it
// again; the first key after the resume, an arrow in either encoding, is the arrow. Each
// state is judged on two captures alike, and the keys by what they add to the keys row. The
// wait after ESC is long here: this test is about the resume, not about ESC's deadline.
TEST(TerminalKeyInputTest, ArrowsAfterSuspendAndResume) {
  TmuxPane pane("env -i PATH=/usr/bin:/bin TERM=xterm PS1='$ ' bash --norc --noprofile -i");
  ASSERT_TRUE(pane.AwaitText(1, 1, "$ ")) << GridDump(pane.Grid());
  pane.SendKeys({ProgramCommand(ProbeBinary(), "keys", "xterm", "C.UTF-8", "500"), "Enter"});
  const auto modes_are = [&](const std::string& modes) {
    return [&pane, modes](const PaneGrid&) {
      return pane.Format("#{alternate_on} #{keypad_cursor_flag}") == modes;
    };
  };
  ASSERT_TRUE(pane.Await([&](const PaneGrid& grid) {
    return KeysLine(grid) == "keys:" && modes_are("1 1")(grid);
  })) << GridDump(pane.Grid());
  std::string keys = "keys:";
  for (const std::vector<std::string>& arrow :
       {std::vector<std::string>{"1b", "5b", "41"}, std::vector<std::string>{"1b", "4f", "41"}}) {
    SCOPED_TRACE(arrow[1]);
    pane.SendKeys({"C-z"});
    ASSERT_TRUE(pane.Await(modes_are("0 0"))) << GridDump(pane.Grid());
    pane.SendKeys({"fg", "Enter"});
    ASSERT_TRUE(pane.Await([&](const PaneGrid& grid) {
      return modes_are("1 1")(grid) && KeysLine(grid) == keys;
    })) << GridDump(pane.Grid());
    pane.SendHex(arrow);
    pane.SendKeys({"y"});
    keys += " 0 72 121";
    EXPECT_TRUE(pane.Await([&](const PaneGrid& grid) { return KeysLine(grid) == keys; }))
        << KeysLine(pane.Grid());
  }
}

// Keys typed during a delay wait; key-available tests and more delays take none of them, and
// each is read once, in the order typed.
TEST(TerminalKeyInputTest, QueuedKeysSurviveTestsAndDelaysAndAreReadOnceInOrder) {
  TmuxPane pane(ProgramCommand(ProbeBinary(), "queue", "tmux-256color", "C.UTF-8"));
  ASSERT_TRUE(pane.AwaitText(24, 1, "typing now")) << GridDump(pane.Grid());
  pane.SendKeys({"a", "b", "Up", "c", "é", "Enter"});
  ASSERT_TRUE(pane.AwaitText(24, 1, "reading", Millis(5000))) << GridDump(pane.Grid());
  EXPECT_TRUE(pane.Await([](const PaneGrid& grid) {
    return KeysLine(grid) == "keys: 97 98 0 72 99 130 13";
  })) << KeysLine(pane.Grid());
}

struct Lateness {
  long median = -1;  // microseconds
  long most = -1;    // the 90th percentile
};

// The probe's delays (2, 20 and 200 ms five times each, then 500 of 2 ms), slept here to
// absolute deadlines on one beat, as the game sleeps: how late this machine wakes a sleeper
// at this moment.
Lateness ReferenceDelays() {
  std::vector<int> delays;
  for (int milliseconds : {2, 20, 200}) delays.insert(delays.end(), 5, milliseconds);
  delays.insert(delays.end(), 500, 2);
  std::vector<long> lateness;
  const auto nanos = [](const timespec& time) {
    return time.tv_sec * 1'000'000'000L + time.tv_nsec;
  };
  timespec beat{};
  clock_gettime(CLOCK_MONOTONIC, &beat);
  for (int delay : delays) {
    timespec called{};
    clock_gettime(CLOCK_MONOTONIC, &called);
    if (nanos(called) - nanos(beat) > 20'000'000L) beat = called;  // after a stall, as the game
    beat.tv_nsec += delay * 1'000'000L;
    beat.tv_sec += beat.tv_nsec / 1'000'000'000L;
    beat.tv_nsec %= 1'000'000'000L;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &beat, nullptr) == EINTR) {
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    lateness.push_back((nanos(now) - nanos(beat)) / 1000);
  }
  std::sort(lateness.begin(), lateness.end());
  return {lateness[lateness.size() / 2], lateness[lateness.size() * 9 / 10]};
}

// Delays end on time on the console's beat: none early, typically within 2 ms, and no drift
// over 500 delays of 2 ms with drawing between them; as late as the same delays slept in
// this process at the same moment, by up to 2 ms (5 ms for the 90th percentile).
TEST(TerminalKeyInputTest, DelaysAreAccurate) {
  TmuxPane pane(ProgramCommand(ProbeBinary(), "delays", "tmux-256color", "C.UTF-8"));
  const Lateness reference = ReferenceDelays();
  ASSERT_TRUE(pane.AwaitText(24, 1, "timed", Millis(8000))) << GridDump(pane.Grid());
  const std::string text = GridText(pane.Grid(), kKeysRow, 1, 80);
  std::istringstream line(text);
  std::string label;
  long earliest = -1, median = -1, most = -1;
  line >> label >> earliest >> median >> most;
  ASSERT_EQ(label, "delays:") << text;
  const std::string beside = text + "; slept here: median " + std::to_string(reference.median) +
                             ", 90th percentile " + std::to_string(reference.most);
  EXPECT_GE(earliest, 0) << beside;
  EXPECT_LT(median, reference.median + 2000) << beside;
  EXPECT_LT(most, reference.most + 5000) << beside;
}

}  // namespace
}  // namespace dalvo::testing
