#pragma once
// The Images Library's rules about which entry is current: after a delete, and when
// the viewer or the slide show steps. Rows and entries are counted from 0.
#include <string>

namespace vexlo {

// After deleting row `row` of `count`: the neighbour to select (its index before the
// row goes) and the index it has once the row is gone; both -1 when no row is left.
// The first row hands over to the next one, any other row to the previous one.
struct DeleteSelection {
  int select = -1;
  int current = -1;
};
DeleteSelection SelectionAfterDelete(int row, int count);

// One step of the viewer: the entry to load (-1 for none) and the current entry after
// it. Only a running slide show wraps from the last entry to the first and back.
struct NavigateStep {
  int load = -1;
  int current = -1;
};
NavigateStep PreviousStep(int current, int count, bool slideShow);
NavigateStep NextStep(int current, int count, bool slideShow);

// The viewer's and the slide show's index label: "%d/%d" of current + 1 and count.
std::string EntryIndexText(int current, int count);

}  // namespace vexlo
