#include "app/mainwindow/alt_letters.h"

#include <gtest/gtest.h>

namespace vexlo {
namespace {

TEST(AltLetters, MnemonicLetter) {
  const std::pair<const char*, char> cases[] = {
      {"&File", 'F'},      {"Pa&use", 'U'},   {"S&ales Support", 'A'}, {"&&Both &x", 'X'},
      {"No letter", 0},    {"trailing &", 0}, {"&&", 0},               {"24 FPS", 0},
      {"C&alderwick", 'A'}, {"to &jpg", 'J'},
  };
  for (auto [caption, letter] : cases) EXPECT_EQ(MnemonicLetter(caption), letter) << caption;
}

// The main window's menu bar and buttons, in their order on the window.
const std::vector<std::string> kMenus = {"&File", "&Playback", "&View", "&Tools", "&Help"};

std::vector<AltButton> Buttons(bool play, bool pause, bool stop, bool frame, bool save) {
  return {{"&Open", true}, {"&Play", play},   {"Pa&use", pause}, {"&Stop", stop},
          {"&Frame", frame}, {"&Save", save}, {"&Help", true}};
}

TEST(AltLetters, MenusFirstThenTheFirstEnabledButton) {
  struct Case {
    char letter;
    bool playing;  // video open and playing, else open and stopped
    AltTarget::Kind kind;
    int index;
  };
  using K = AltTarget::Kind;
  const Case cases[] = {
      // The menus' letters, also where a button shares them (Frame, Play, Help).
      {'F', false, K::Menu, 0}, {'p', true, K::Menu, 1}, {'V', false, K::Menu, 2},
      {'T', false, K::Menu, 3}, {'H', false, K::Menu, 4},
      // Letters no menu uses: the buttons.
      {'O', false, K::Button, 0}, {'u', true, K::Button, 2},
      // Pause is disabled when stopped: nothing.
      {'U', false, K::None, -1},
      // Stop and Save share S: Stop while it is enabled, else Save.
      {'S', true, K::Button, 3}, {'S', false, K::Button, 5},
      // Letters nobody has.
      {'Z', false, K::None, -1}, {'1', false, K::None, -1}, {0, false, K::None, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.letter << "' playing " << c.playing);
    const auto buttons = Buttons(!c.playing, c.playing, c.playing, true, true);
    const AltTarget t = AltLetterTarget(c.letter, kMenus, buttons);
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.index, c.index);
  }
  // No video: Save and Stop disabled, so S does nothing.
  EXPECT_EQ(AltLetterTarget('S', kMenus, Buttons(false, false, false, false, false)).kind, K::None);
}

}  // namespace
}  // namespace vexlo
