// The console's spoken mode: the sentences of one key are spoken together at the next wait,
// the focus goes to the device and is cleared with the screen, and Ctrl-R and Ctrl-T are
// taken before any screen sees them, in the spoken mode only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "support/test_game.h"

namespace dalvo {
namespace {

using testing::TestGame;

std::vector<std::string> Texts(const ScriptedDevice& device) {
  std::vector<std::string> texts;
  for (const auto& utterance : device.Spoken()) texts.push_back(utterance.text);
  return texts;
}

TEST(ConsoleSpeech, SentencesOfOneKeyMakeOneUtteranceAtTheNextWait) {
  TestGame t;
  t.device.EnableSpeech();
  t.device.Type("ab");
  t.console.Say("One.");
  t.console.Say("Two.");
  EXPECT_TRUE(Texts(t.device).empty());  // nothing before the game waits
  t.console.ReadKey();
  t.console.Say("Three.");
  t.console.ReadKey();  // typed ahead: no wait, so nothing is spoken yet
  t.console.Delay(10);
  EXPECT_EQ(Texts(t.device), (std::vector<std::string>{"One. Two.", "Three."}));
}

TEST(ConsoleSpeech, TheFocusReachesTheDeviceWithTheUtteranceAndGoesWithTheScreen) {
  TestGame t;
  t.device.EnableSpeech();
  t.console.Focus(15, 12);
  t.console.Say("Die 3.");
  t.console.Delay(10);
  ASSERT_EQ(t.device.Spoken().size(), 1u);
  EXPECT_EQ(t.device.Spoken()[0].focus_column, 15);
  EXPECT_EQ(t.device.Spoken()[0].focus_row, 12);
  t.console.ClearScreen();
  t.console.Delay(10);
  EXPECT_EQ(t.device.FocusColumn(), 0);
  EXPECT_EQ(t.device.FocusRow(), 0);
}

TEST(ConsoleSpeech, AnErrorThatEndsTheGameIsSpokenBeforeTheEnd) {
  TestGame t;
  t.device.EnableSpeech();
  t.console.Say("Saving.");
  EXPECT_THROW(t.console.ExitWithError(13, "cannot create 3dviscor.dat"), ProgramExit);
  EXPECT_EQ(Texts(t.device), (std::vector<std::string>{"Saving. cannot create 3dviscor.dat"}));
}

// Only a key cuts speech short: what the game says by itself between two keys (a title
// and its prompt, the last score and the game's end) is queued; Ctrl-R says all of it again,
// and a typed letter goes as a letter.
TEST(ConsoleSpeech, OnlyAKeyCutsSpeechShortAndCtrlRRepeatsAllSinceTheKey) {
  TestGame t;
  t.device.EnableSpeech();
  t.console.Say("Title.");
  t.console.Delay(6000);
  t.console.Say("Press any key.");
  t.device.TypeAt(std::chrono::seconds(10), "x");
  t.console.ReadKey();
  t.console.Say("Placed.");
  t.console.Delay(2000);
  t.console.Say("Game over.");
  t.device.TypeAt(std::chrono::seconds(20), std::string(1, static_cast<char>(kKeyRepeatSpeech)));
  t.device.TypeAt(std::chrono::seconds(30), "a");
  t.console.ReadKey();
  t.console.SayLetter('a');
  t.console.Say("Typed.");
  t.console.Delay(10);
  struct Heard {
    std::string text;
    bool cut_short;
    bool letter;
    bool operator==(const Heard&) const = default;
  };
  std::vector<Heard> heard;
  for (const auto& said : t.device.Spoken()) {
    heard.push_back({said.text, said.manner.cut_short, said.manner.letter});
  }
  EXPECT_EQ(heard, (std::vector<Heard>{{"Title.", false, false},
                                       {"Press any key.", false, false},
                                       {"Placed.", true, false},
                                       {"Game over.", false, false},
                                       {"Placed. Game over.", true, false},
                                       {"a", true, true},
                                       {"Typed.", false, false}}));
}

// Ctrl-K says what the keys of the screen do; each hint is said by itself once a game.
TEST(ConsoleSpeech, AHintIsSaidOnceAGameAndOnCtrlK) {
  TestGame t;
  t.device.EnableSpeech();
  const std::string ctrl_k(1, static_cast<char>(kKeyTellKeys));
  t.console.Hint("Keys.");
  t.console.Delay(1);
  t.console.Hint("Keys.");
  t.device.Type(ctrl_k + "x");
  t.console.ReadKey();
  t.console.ForgetHints();
  t.console.Hint("Keys.");
  t.console.ClearScreen();  // a new screen without keys of its own
  t.device.Type(ctrl_k + "y");
  t.console.ReadKey();
  EXPECT_EQ(Texts(t.device),
            (std::vector<std::string>{"Keys.", "Keys.", "Keys.", "No keys to tell here."}));
}

// What the game reads, and what is spoken, when the speech keys are typed among others.
TEST(ConsoleSpeech, SpeechKeysAreTakenOnlyInTheSpokenMode) {
  const std::string typed = {
      'a', static_cast<char>(kKeyRepeatSpeech), 'b', static_cast<char>(kKeyTellTotals),
      // An extended key whose scan code has a speech key's value.
      static_cast<char>(kKeyExtended), static_cast<char>(kKeyTellTotals), 'c'};
  const struct {
    bool spoken;
    std::string read;
    std::vector<std::string> said;
  } cases[] = {
      {false, typed, {}},
      {true,
       {'a', 'b', static_cast<char>(kKeyExtended), static_cast<char>(kKeyTellTotals), 'c'},
       {"Hello.", "Hello.", "Score 12."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spoken);
    TestGame t;
    if (c.spoken) t.device.EnableSpeech();
    t.console.SetTeller(kKeyTellTotals, [] { return std::string("Score 12."); });
    t.console.Say("Hello.");
    t.device.Type(typed);
    std::string read;
    while (read.size() < c.read.size()) read.push_back(static_cast<char>(t.console.ReadKey()));
    EXPECT_EQ(read, c.read);
    EXPECT_FALSE(t.console.KeyAvailable());
    EXPECT_EQ(Texts(t.device), c.said);
  }
}

}  // namespace
}  // namespace dalvo
