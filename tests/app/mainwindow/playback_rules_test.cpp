/*
 * Checks the pure rules behind the main window against tables of inputs and expected results. The
 * rules cover which controls are enabled in each playback state, the letterbox bar heights, the
 * slider range, rounding of frame rates, clamping of a dragged window, where the window first
 * appears, what each key does, and how mouse wheel deltas become steps. Each rule is a free
 * function except WheelSteps, whose steps depend on the deltas added before.
 */
#include "app/mainwindow/playback_rules.h"

#include <gtest/gtest.h>

#include <limits>

namespace vexlo {
namespace {

TEST(PlaybackRules, ControlStates) {
  struct Case {
    bool fileOpen, playing, paused;
    bool slider, play, pause, stop, frame, save;
  };
  // Each row gives fileOpen, playing and paused, then the expected slider, play, pause, stop,
  // frame and save flags. Stop is on whenever playing or paused is set, even with no file open.
  const Case cases[] = {
      // No video: only Open.
      {false, false, false, false, false, false, false, false, false},
      // Stopped.
      {true, false, false, true, true, false, false, true, true},
      // Playing: Play off, Pause and Stop on.
      {true, true, false, true, false, true, true, true, true},
      // Paused.
      {true, false, true, true, true, false, true, true, true},
      // Paused without a video (a pause before any open).
      {false, false, true, false, false, false, true, false, false},
  };
  for (const auto& c : cases) {
    const ControlStates s = ControlStatesFor(c.fileOpen, c.playing, c.paused);
    SCOPED_TRACE(testing::Message() << c.fileOpen << c.playing << c.paused);
    EXPECT_EQ(s.slider, c.slider);
    EXPECT_EQ(s.play, c.play);
    // The toolbar button and its menu item must agree, so each flag is checked on both.
    EXPECT_EQ(s.playItem, c.play);
    EXPECT_EQ(s.pause, c.pause);
    EXPECT_EQ(s.pauseItem, c.pause);
    EXPECT_EQ(s.stop, c.stop);
    EXPECT_EQ(s.stopItem, c.stop);
    EXPECT_EQ(s.frame, c.frame);
    EXPECT_EQ(s.decodeOneFrame, c.frame);
    EXPECT_EQ(s.save, c.save);
    // These controls follow only whether a file is open, whatever the playback state.
    for (bool b : {s.saveToLibrary, s.beginning, s.saveMenu, s.exportMenu, s.effects, s.frameRate,
                   s.aspectRatio})
      EXPECT_EQ(b, c.fileOpen);
    // Open is enabled in every state, including when no video is loaded.
    EXPECT_TRUE(s.open);
  }
}

TEST(PlaybackRules, LetterboxHeights) {
  // The bar heights are indexed by aspect-ratio choice 0 to 4.
  const int bars[] = {25, 0, 56, 63, 97};
  const int areas[] = {400, 450, 338, 324, 256};
  for (int n = 0; n < 5; ++n) {
    ASSERT_TRUE(LetterboxBarHeight(n));
    EXPECT_EQ(*LetterboxBarHeight(n), bars[n]);
    // Each area plus twice its bar gives 450 (for example 400 + 2 * 25), so the bars and the
    // picture fill kLetterboxTotal.
    EXPECT_EQ(kLetterboxTotal - 2 * *LetterboxBarHeight(n), areas[n]);
  }
  // An index outside 0 to 4, whether too large or negative, yields an empty result rather than a
  // height.
  EXPECT_FALSE(LetterboxBarHeight(5));
  EXPECT_FALSE(LetterboxBarHeight(7));
  EXPECT_FALSE(LetterboxBarHeight(-1));
}

TEST(PlaybackRules, SliderMaximum) {
  EXPECT_EQ(SliderMaximumFor(0), 0);
  // The maximum is the size divided by 10240 and truncated: 10239 gives 0, and 10240 * 37 + 5
  // gives 37.
  EXPECT_EQ(SliderMaximumFor(10239), 0);
  EXPECT_EQ(SliderMaximumFor(10240 * 37 + 5), 37);
  // A result too large for int32 is clamped to its maximum, and a negative size gives 0.
  EXPECT_EQ(SliderMaximumFor(std::numeric_limits<int64_t>::max()), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(SliderMaximumFor(-1), 0);
}

TEST(PlaybackRules, RoundHalfEven) {
  EXPECT_EQ(RoundHalfEven(29.97), 30);
  EXPECT_EQ(RoundHalfEven(25.0), 25);
  EXPECT_EQ(RoundHalfEven(23.976), 24);
  // Exact halves go to the even neighbour: 24.5 gives 24 and 25.5 gives 26.
  EXPECT_EQ(RoundHalfEven(24.5), 24);
  EXPECT_EQ(RoundHalfEven(25.5), 26);
  EXPECT_EQ(RoundHalfEven(0.0), 0);
}

TEST(PlaybackRules, MoveClamp) {
  // The window is 606 x 571, and the work area is 1000 pixels tall.
  const int w = 606, h = 571, work = 1000;
  struct Case {
    PlaceRect in, out;
  };
  // Left and top are clamped to 0 and bottom to the work height, with the opposite edge kept at
  // width or height away: a bottom of 1071 becomes 1000, with top 1000 - 571 = 429.
  const Case cases[] = {
      {{100, 100, 706, 671}, {100, 100, 706, 671}},     // nothing to do
      {{-50, 100, 556, 671}, {0, 100, 606, 671}},       // off the left
      {{0, 100, 606, 671}, {0, 100, 606, 671}},
      {{100, -20, 706, 551}, {100, 0, 706, 571}},       // above the top
      {{100, 0, 706, 571}, {100, 0, 706, 571}},
      {{100, 429, 706, 1000}, {100, 429, 706, 1000}},   // exactly at the bottom
      {{100, 500, 706, 1071}, {100, 429, 706, 1000}},   // below the work area
      {{-5, -5, 601, 566}, {0, 0, 606, 571}},
  };
  for (const auto& c : cases) {
    const PlaceRect r = ClampMovingRect(c.in, w, h, work);
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.right, c.out.right);
    EXPECT_EQ(r.bottom, c.out.bottom);
  }
}

// The main window (606 x 571) centred alone, or with the library window (250 wide) at its right,
// on screens of several sizes; a window wider or taller than the screen gets a negative place, the
// halving cut towards zero (-55 / 2 is -27).
TEST(PlaybackRules, InitialPlacement) {
  struct Case {
    int screenWidth, screenHeight;
    bool library;
    int x, y;
  };
  // With the library window, the pair is centred together: (1920 - 606 - 250) / 2 = 532. The y
  // value is (1080 - 571) / 2 = 254, rounded down.
  const Case cases[] = {
      {1920, 1080, true, 532, 254},  {1920, 1080, false, 657, 254}, {1280, 1024, false, 337, 226},
      {1024, 768, true, 84, 98},     {1024, 768, false, 209, 98},   {800, 600, true, -28, 14},
      {801, 601, true, -27, 15},     {500, 400, true, -178, -85},   {606, 571, false, 0, 0},
  };
  for (const Case& c : cases) {
    const PlacePoint p = InitialPlacement(c.screenWidth, c.screenHeight, 606, 571, 250, c.library);
    EXPECT_EQ(p.x, c.x) << c.screenWidth << " x " << c.screenHeight << (c.library ? " with" : " without") << " library";
    EXPECT_EQ(p.y, c.y) << c.screenWidth << " x " << c.screenHeight << (c.library ? " with" : " without") << " library";
  }
}

TEST(PlaybackRules, Keys) {
  // These KeyState values stand for the stopped, playing, paused and no-video states used in the
  // rows below.
  const KeyState stopped{true, false, false, true};
  const KeyState playing{false, true, false, true};
  const KeyState paused{true, false, true, true};
  const KeyState noVideo{false, false, false, false};
  struct Case {
    PlayKey key;
    bool ctrl;
    KeyState state;
    KeyAction::Kind kind;
    int64_t delta;
  };
  // Space does nothing until playback has started. Arrow keys move the slider only when a video is
  // open, and PageUp acts even without one.
  const Case cases[] = {
      {PlayKey::Enter, false, stopped, KeyAction::StartPlayback, 0},
      {PlayKey::Enter, false, playing, KeyAction::None, 0},
      {PlayKey::Space, false, stopped, KeyAction::None, 0},  // never played: nothing
      {PlayKey::Space, false, playing, KeyAction::PausePlayback, 0},
      {PlayKey::Space, false, paused, KeyAction::StartPlayback, 0},
      {PlayKey::PageUp, false, noVideo, KeyAction::Beginning, 0},
      {PlayKey::Left, false, stopped, KeyAction::MoveSlider, -30},
      {PlayKey::Left, false, playing, KeyAction::MoveSlider, -30},
      {PlayKey::Left, false, noVideo, KeyAction::None, 0},
      {PlayKey::Up, false, paused, KeyAction::MoveSlider, -240},
      {PlayKey::Down, false, paused, KeyAction::MoveSlider, 240},
      {PlayKey::Right, false, paused, KeyAction::MoveSlider, 30},
      {PlayKey::Right, true, playing, KeyAction::PauseAndStep, 0},
      {PlayKey::Right, true, noVideo, KeyAction::None, 0},
      {PlayKey::O, true, noVideo, KeyAction::OpenVideo, 0},
      {PlayKey::O, false, noVideo, KeyAction::None, 0},
      {PlayKey::P, true, playing, KeyAction::PausePlayback, 0},
      {PlayKey::P, true, paused, KeyAction::StartPlayback, 0},
      {PlayKey::P, true, noVideo, KeyAction::None, 0},
      {PlayKey::S, true, stopped, KeyAction::SaveToLibrary, 0},
      {PlayKey::S, true, noVideo, KeyAction::None, 0},
      {PlayKey::S, false, stopped, KeyAction::None, 0},
      {PlayKey::Other, true, playing, KeyAction::None, 0},
  };
  for (const auto& c : cases) {
    // The frame rate rounds to 30, so Left and Right move the slider by 30 and Up and Down by 8 *
    // 30 = 240.
    const KeyAction a = KeyActionFor(c.key, c.ctrl, c.state, RoundHalfEven(29.97));
    EXPECT_EQ(a.kind, c.kind) << static_cast<int>(c.key) << " ctrl " << c.ctrl;
    EXPECT_EQ(a.delta, c.delta) << static_cast<int>(c.key);
  }
}

// Every 120 units of wheel delta make one step, and the remainder carries over to the next call.
TEST(PlaybackRules, WheelStepsOf120) {
  WheelSteps wheel;
  EXPECT_EQ(wheel.Add(0), 0);
  EXPECT_EQ(wheel.Add(120), 1);
  EXPECT_EQ(wheel.Add(-240), -2);
  EXPECT_EQ(wheel.Add(60), 0);
  EXPECT_EQ(wheel.Add(0), 0);
  // Two halves of 60, with a zero between them, add up to one step.
  EXPECT_EQ(wheel.Add(60), 1);
  EXPECT_EQ(wheel.Add(40), 0);
  // When the direction reverses, the stored 40 is dropped and only the new -40 is kept. That is
  // why the following -80 reaches -120 and gives one step down.
  EXPECT_EQ(wheel.Add(-40), 0);  // a turn back drops the part step
  EXPECT_EQ(wheel.Add(-80), -1);
}

}  // namespace
}  // namespace vexlo
