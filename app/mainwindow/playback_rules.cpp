/*
 * Plain-value functions behind the main window's behaviour, usable without widgets. WheelSteps is
 * the only part that keeps state between calls.
 */
#include "app/mainwindow/playback_rules.h"

#include <cmath>
#include <limits>

namespace vexlo {

ControlStates ControlStatesFor(bool fileOpen, bool playing, bool paused) {
  ControlStates s{};
  // Controls that need a video follow fileOpen, Stop needs a run that is playing or paused, and
  // Pause needs playing. For example, (true, true, false) gives Play off, Pause on and Stop on.
  s.slider = s.play = s.frame = s.save = fileOpen;
  s.saveToLibrary = s.playItem = s.decodeOneFrame = s.beginning = fileOpen;
  s.saveMenu = s.exportMenu = s.effects = s.frameRate = s.aspectRatio = fileOpen;
  s.stop = s.stopItem = playing || paused;
  s.pause = s.pauseItem = playing;
  if (playing) s.play = s.playItem = false;
  s.open = true;
  return s;
}

std::optional<int> LetterboxBarHeight(int aspectRatio) {
  // For example, setting 2 gives bars of 56 and a video area of 450 − 112 = 338; setting 1 leaves
  // the full 450.
  static constexpr int kBars[5] = {25, 0, 56, 63, 97};
  if (aspectRatio < 0 || aspectRatio > 4) return std::nullopt;
  return kBars[aspectRatio];
}

int32_t SliderMaximumFor(int64_t length) {
  // Division truncates, so 10239 bytes gives 0; negative lengths also give 0.
  const int64_t units = length / kSliderUnitBytes;
  if (units > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (units < 0) return 0;
  return static_cast<int32_t>(units);
}

int64_t RoundHalfEven(double value) {
  // NaN and infinities give 0, and values beyond ±1e15 saturate so the cast cannot overflow.
  // nearbyint under the default rounding mode sends 24.5 to 24 and 25.5 to 26.
  if (!std::isfinite(value)) return 0;
  if (value > 1e15) return static_cast<int64_t>(1e15);
  if (value < -1e15) return static_cast<int64_t>(-1e15);
  return static_cast<int64_t>(std::nearbyint(value));  // default rounding: to nearest even
}

PlaceRect ClampMovingRect(PlaceRect r, int windowWidth, int windowHeight, int workAreaHeight) {
  // Each snap keeps the size by resetting the opposite edge. The bottom check runs last, so it
  // wins when the window is taller than the work area. For example, with a work area of 1040 and a
  // height of 571, top is capped at 469.
  if (r.left < 1) {
    r.left = 0;
    r.right = windowWidth;
  }
  if (r.top < 1) {
    r.top = 0;
    r.bottom = windowHeight;
  }
  if (r.top >= workAreaHeight - windowHeight) {
    r.top = workAreaHeight - windowHeight;
    r.bottom = workAreaHeight;
  }
  return r;
}

PlacePoint InitialPlacement(int screenWidth, int screenHeight, int mainWidth, int mainHeight,
                            int libraryWidth, bool showLibrary) {
  // For example, screen 1920×1080, main 606×571 and library 400 give (457, 254), using integer
  // division.
  const int left = showLibrary ? (screenWidth - mainWidth - libraryWidth) / 2
                               : (screenWidth - mainWidth) / 2;
  return {left, (screenHeight - mainHeight) / 2};
}

KeyAction KeyActionFor(PlayKey key, bool ctrl, const KeyState& state, int64_t roundedRate) {
  // Arrow keys work whenever Play is enabled or a video is playing. With a rate of 30, Up moves
  // −240 units and Right moves +30, while Ctrl+Right pauses and steps.
  const bool playPossible = state.playEnabled || state.playing;
  switch (key) {
    case PlayKey::Enter:
      if (state.playEnabled) return {KeyAction::StartPlayback};
      break;
    case PlayKey::Space:
      if (state.playing) return {KeyAction::PausePlayback};
      if (state.paused) return {KeyAction::StartPlayback};
      break;
    case PlayKey::PageUp:
      return {KeyAction::Beginning};
    case PlayKey::Left:
      if (playPossible) return {KeyAction::MoveSlider, -roundedRate};
      break;
    case PlayKey::Up:
      if (playPossible) return {KeyAction::MoveSlider, -8 * roundedRate};
      break;
    case PlayKey::Down:
      if (playPossible) return {KeyAction::MoveSlider, 8 * roundedRate};
      break;
    case PlayKey::Right:
      if (playPossible) return ctrl ? KeyAction{KeyAction::PauseAndStep} : KeyAction{KeyAction::MoveSlider, roundedRate};
      break;
    case PlayKey::O:
      if (ctrl) return {KeyAction::OpenVideo};
      break;
    case PlayKey::P:
      // Ctrl+P toggles: it pauses while playing, otherwise it starts when Play is enabled.
      if (ctrl && state.playing) return {KeyAction::PausePlayback};
      if (ctrl && state.playEnabled) return {KeyAction::StartPlayback};
      break;
    case PlayKey::S:
      if (ctrl && state.saveEnabled) return {KeyAction::SaveToLibrary};
      break;
    case PlayKey::Other:
      break;
  }
  // Anything unmatched is None with delta 0.
  return {};
}

int WheelSteps::Add(int delta) {
  if (delta == 0) return 0;
  // A change of direction drops the leftover, and the remainder is kept otherwise. For example,
  // +60 then +90 gives 1 step with 30 kept; −130 gives −1 step with −10 kept, since division
  // truncates toward zero.
  if ((accumulated_ > 0 && delta < 0) || (accumulated_ < 0 && delta > 0)) accumulated_ = 0;
  accumulated_ += delta;
  const int steps = accumulated_ / 120;
  accumulated_ -= steps * 120;
  return steps;
}

}  // namespace vexlo
