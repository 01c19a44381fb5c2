#pragma once
// The bookkeeping of minimising the application: which of the program's top-level
// windows it minimised, so that restoring brings back exactly those. No window
// system here: windows are ids with their state, given by the caller.
#include <cstdint>
#include <vector>

namespace vexlo {

using WindowId = std::uintptr_t;

struct TopLevelState {
  WindowId id;
  bool shown;      // on screen or minimised; false once hidden or closed
  bool minimized;  // minimised, by the application or by the user
};

class MinimizedWindows {
 public:
  // The windows to minimise now, in the order given: shown and not minimised. They
  // join those recorded by earlier calls; a window the user had minimised himself is
  // not recorded, so a restore leaves it minimised.
  std::vector<WindowId> Minimize(const std::vector<TopLevelState>& windows);

  // The recorded windows to restore, last recorded first (so the first one given to
  // Minimize ends on top): those still in windows and still shown. Forgets them all.
  std::vector<WindowId> Restore(const std::vector<TopLevelState>& windows);

  bool Empty() const { return recorded_.empty(); }
  bool Contains(WindowId id) const;

 private:
  std::vector<WindowId> recorded_;
};

}  // namespace vexlo
