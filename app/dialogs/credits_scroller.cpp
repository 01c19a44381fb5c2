/*
 * Moves the text's top row up one pixel per Step and sets it back to the view height once the
 * whole text has passed the top.
 */
#include "app/dialogs/credits_scroller.h"

#include <algorithm>

namespace vexlo {

CreditsScroller::CreditsScroller(int viewHeight, int textHeight)
    : viewHeight_(std::max(viewHeight, 0)), textHeight_(std::max(textHeight, 1)), top_(viewHeight_) {}

void CreditsScroller::Step() {
  --top_;
  if (top_ + textHeight_ <= 0) top_ = viewHeight_;
}

}  // namespace vexlo
