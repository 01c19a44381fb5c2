/*
 * Finds which menu or enabled button an Alt+letter picks by comparing the letter with each
 * caption's mnemonic, checking menus first.
 */
#include "app/mainwindow/alt_letters.h"

namespace vexlo {

namespace {

// Works on ASCII letters only; other characters pass through unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

char MnemonicLetter(std::string_view caption) {
  // The loop stops one short of the end, so a trailing '&' gives 0. For "A &&&B" the "&&" pair is
  // skipped and B is returned.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return Upper(caption[i + 1]);
  }
  return 0;
}

AltTarget AltLetterTarget(char letter, const std::vector<std::string>& menus, const std::vector<AltButton>& buttons) {
  const char wanted = Upper(letter);
  // A letter of 0 matches nothing, not even captions without a mnemonic.
  if (wanted == 0) return {};
  for (size_t i = 0; i < menus.size(); ++i)
    if (MnemonicLetter(menus[i]) == wanted) return {AltTarget::Menu, static_cast<int>(i)};
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].enabled && MnemonicLetter(buttons[i].caption) == wanted)
      return {AltTarget::Button, static_cast<int>(i)};
  return {};
}

}  // namespace vexlo
