#pragma once
// Alt+letter in the main window: the menu bar's menus take their underlined letters
// first, as on the desktop the program comes from; a button's letter works when no
// menu uses it, and of buttons sharing a letter the first one enabled takes it.
#include <string>
#include <string_view>
#include <vector>

namespace vexlo {

// The underlined letter of a caption: the character after a single '&' ("&&" is a
// literal ampersand), upper-cased; 0 when there is none.
char MnemonicLetter(std::string_view caption);

struct AltButton {
  std::string caption;
  bool enabled;
};

struct AltTarget {
  enum Kind { None, Menu, Button };
  Kind kind = None;
  int index = -1;  // into menus or buttons
};

// What Alt+letter (either case) does with the menu bar's menus and the buttons, both
// in their order on the window.
AltTarget AltLetterTarget(char letter, const std::vector<std::string>& menus, const std::vector<AltButton>& buttons);

}  // namespace vexlo
