#include "app/common/minimized_windows.h"

#include <gtest/gtest.h>

namespace vexlo {
namespace {

using Ids = std::vector<WindowId>;

TEST(MinimizedWindows, MinimisesTheShownWindowsAndRestoresExactlyThose) {
  MinimizedWindows book;
  // 1 main (active, first), 2 library, 3 tip, 4 hidden, 5 minimised by the user.
  const std::vector<TopLevelState> before = {
      {1, true, false}, {2, true, false}, {3, true, false}, {4, false, false}, {5, true, true}};
  EXPECT_EQ(book.Minimize(before), (Ids{1, 2, 3}));
  EXPECT_TRUE(book.Contains(2));
  EXPECT_FALSE(book.Contains(5));
  const std::vector<TopLevelState> down = {
      {1, true, true}, {2, true, true}, {3, true, true}, {4, false, false}, {5, true, true}};
  // The first one given comes back last, on top.
  EXPECT_EQ(book.Restore(down), (Ids{3, 2, 1}));
  EXPECT_TRUE(book.Empty());
  // Nothing recorded: nothing to restore.
  EXPECT_EQ(book.Restore(down), Ids{});
}

TEST(MinimizedWindows, ClosedOrDestroyedWindowsStayAway) {
  MinimizedWindows book;
  EXPECT_EQ(book.Minimize({{1, true, false}, {2, true, false}, {3, true, false}}), (Ids{1, 2, 3}));
  // 2 was closed while minimised, 3 no longer exists.
  EXPECT_EQ(book.Restore({{1, true, true}, {2, false, false}}), Ids{1});
}

TEST(MinimizedWindows, ASecondMinimiseAddsOnlyNewWindows) {
  MinimizedWindows book;
  EXPECT_EQ(book.Minimize({{1, true, false}}), Ids{1});
  // A window shown while the others are down joins them; the recorded one is not repeated.
  EXPECT_EQ(book.Minimize({{1, true, false}, {7, true, false}}), Ids{7});
  EXPECT_EQ(book.Restore({{1, true, true}, {7, true, true}}), (Ids{7, 1}));
}

}  // namespace
}  // namespace vexlo
