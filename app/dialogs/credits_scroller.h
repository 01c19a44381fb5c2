#pragma once
// The about box's scrolling credits: every step moves the text up one pixel; once its
// last row has left the top of the view it starts again from the bottom edge at once.
#include <cstdint>

namespace vexlo {

inline constexpr int kCreditsStepMilliseconds = 30;

class CreditsScroller {
 public:
  // The text starts just below the view.
  CreditsScroller(int viewHeight, int textHeight);

  // The view row of the text's top row (viewHeight before the first step).
  int TextTop() const { return top_; }
  void Step();
  // Steps from one start to the next: viewHeight + textHeight.
  int64_t Period() const { return int64_t{viewHeight_} + textHeight_; }

 private:
  int viewHeight_;
  int textHeight_;
  int top_;
};

}  // namespace vexlo
