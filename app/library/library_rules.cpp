/*
 * Index arithmetic for the library's current entry, with no state.
 */
#include "app/library/library_rules.h"

namespace vexlo {

DeleteSelection SelectionAfterDelete(int row, int count) {
  // Deleting row 0 of 3 selects row 1, which becomes row 0; deleting the only row gives -1, -1.
  if (row < 1) return row < count - 1 ? DeleteSelection{row + 1, row} : DeleteSelection{};
  return {row - 1, row - 1};
}

NavigateStep PreviousStep(int current, int count, bool slideShow) {
  if (current > 0) return {current - 1, current - 1};
  if (current == 0 && slideShow) return {count - 1, count - 1};
  // Past either end without a slide show, nothing loads and the current entry stays.
  return {-1, current};
}

NavigateStep NextStep(int current, int count, bool slideShow) {
  if (current < count - 1) return {current + 1, current + 1};
  if (current + 1 == count && slideShow) return {0, 0};
  return {-1, current};
}

std::string EntryIndexText(int current, int count) {
  return std::to_string(current + 1) + "/" + std::to_string(count);
}

}  // namespace vexlo
