#pragma once
// The program's name as users see it: the main window's title (task bar, window list),
// the caption band's text and the caption of its message boxes.

namespace vexlo {

inline constexpr char kApplicationTitle[] = "Vexlo Pro v2.2";

}  // namespace vexlo
