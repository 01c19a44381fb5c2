#pragma once
// When the picture tools may let their picture go: closing the window or opening
// another picture over a change that was not saved.
#include <functional>

namespace vexlo {

inline constexpr char kImageChangedQuestion[] = "The image is changed, would you want to save it ?";

enum class ChangeAnswer { Yes, No, Cancel };

// Without a change: yes, nothing asked. Otherwise ask() puts the question: No lets the
// picture go, Cancel keeps it, Yes runs save() and lets it go only when the file was
// written (a cancelled or failed save keeps the picture and its change).
bool MayLetPictureGo(bool modified, const std::function<ChangeAnswer()>& ask, const std::function<bool()>& save);

}  // namespace vexlo
