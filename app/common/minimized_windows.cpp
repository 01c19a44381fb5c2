/*
 * Keeps window ids in the order they were minimised; Minimize appends, and Restore replays the
 * list backwards against the caller's states and then empties it.
 */
#include "app/common/minimized_windows.h"

#include <algorithm>

namespace vexlo {

bool MinimizedWindows::Contains(WindowId id) const {
  return std::find(recorded_.begin(), recorded_.end(), id) != recorded_.end();
}

std::vector<WindowId> MinimizedWindows::Minimize(const std::vector<TopLevelState>& windows) {
  std::vector<WindowId> now;
  for (const TopLevelState& w : windows) {
    // Skipping recorded ids keeps a second Minimize from adding duplicates.
    if (!w.shown || w.minimized || Contains(w.id)) continue;
    recorded_.push_back(w.id);
    now.push_back(w.id);
  }
  return now;
}

std::vector<WindowId> MinimizedWindows::Restore(const std::vector<TopLevelState>& windows) {
  std::vector<WindowId> back;
  for (auto it = recorded_.rbegin(); it != recorded_.rend(); ++it) {
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [id = *it](const TopLevelState& w) { return w.id == id; });
    // A window hidden or closed since is left out, yet still forgotten by the clear below.
    if (found != windows.end() && found->shown) back.push_back(*it);
  }
  recorded_.clear();
  return back;
}

}  // namespace vexlo
