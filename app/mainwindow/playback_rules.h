#pragma once
// The main window's rules that need no window: which controls are enabled, letterbox
// bars, window placement and the move clamp, and what keys and the wheel do.
#include <cstdint>
#include <optional>

namespace vexlo {

// One slider unit is this many bytes of stream.
inline constexpr int64_t kSliderUnitBytes = 10240;

struct ControlStates {
  bool slider, play, pause, stop, frame, save;
  // Menu items and submenus that follow a video being open.
  bool saveToLibrary, playItem, pauseItem, stopItem, decodeOneFrame, beginning;
  bool saveMenu, exportMenu, effects, frameRate, aspectRatio;
  bool open;
};

ControlStates ControlStatesFor(bool fileOpen, bool playing, bool paused);

// Bar height above and below the picture for an aspect-ratio setting 0..4; none for
// other values (the bars are left as they are). The video area is 450 - 2h high.
std::optional<int> LetterboxBarHeight(int aspectRatio);
inline constexpr int kLetterboxTotal = 450;

// Slider maximum for a stream length: length div 10240, kept within the int range.
int32_t SliderMaximumFor(int64_t length);

// Round half to even, as the frame rate is rounded into slider units.
int64_t RoundHalfEven(double value);

struct PlaceRect {
  int left, top, right, bottom;
};

// The rectangle proposed while the window is dragged, kept on the screen's top and
// left and above the work area's bottom.
PlaceRect ClampMovingRect(PlaceRect proposed, int windowWidth, int windowHeight, int workAreaHeight);

struct PlacePoint {
  int x, y;
};

// Top-left of the main window at first show: centred alone, or together with the
// library window docked at its right.
PlacePoint InitialPlacement(int screenWidth, int screenHeight, int mainWidth, int mainHeight,
                            int libraryWidth, bool showLibrary);

enum class PlayKey { Enter, Space, PageUp, Left, Up, Down, Right, O, P, S, Other };

struct KeyState {
  bool playEnabled;  // the Play button is enabled
  bool playing;
  bool paused;
  bool saveEnabled;
};

struct KeyAction {
  enum Kind {
    None,
    StartPlayback,
    PausePlayback,
    Beginning,
    MoveSlider,     // unlock the slider, pause, move the slider by delta units
    PauseAndStep,   // pause, then one frame forward as the Frame button
    OpenVideo,
    SaveToLibrary,
  } kind = None;
  int64_t delta = 0;
};

// What a key does; roundedRate is the stream's frame rate rounded half to even.
KeyAction KeyActionFor(PlayKey key, bool ctrl, const KeyState& state, int64_t roundedRate);

// Turns wheel deltas into whole steps of 120; a zero delta (horizontal scrolling,
// touchpads) does nothing.
class WheelSteps {
 public:
  // Steps to take: positive away from the user, negative towards.
  int Add(int delta);

 private:
  int accumulated_ = 0;
};

}  // namespace vexlo
