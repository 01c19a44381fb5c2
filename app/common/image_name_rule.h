#pragma once
// The name prompt's rule for the name of a new Images Library entry. Nothing is
// trimmed: a name of one blank is a name.
#include <string_view>

namespace vexlo {

inline constexpr char kInvalidImageNameText[] = "Please input a valid image name";
inline constexpr char kImageNameCaption[] = "Image Name";

// Whether name (UTF-8, as typed) may be taken: it is not empty and holds no control
// character (U+0000 to U+001F, U+007F to U+009F). The name becomes one line of the
// library index, so a line break or other control character would corrupt it.
bool IsValidImageName(std::string_view name);

}  // namespace vexlo
