#pragma once
// The application's hint pause: how long the pointer rests on a control before its
// hint (tool tip) appears.

namespace vexlo {

// Sets the pause of every widget without a style of its own, in milliseconds.
void SetApplicationHintPause(int milliseconds);

}  // namespace vexlo
