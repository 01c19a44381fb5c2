#include "app/library/library_rules.h"

#include <gtest/gtest.h>

namespace vexlo {
namespace {

TEST(LibraryRules, SelectionAfterDelete) {
  const struct {
    int row, count, select, current;
  } cases[] = {
      {0, 1, -1, -1},  // the only row: nothing left
      {0, 3, 1, 0},    // the first: the next one, which becomes row 0
      {1, 3, 0, 0},    // a middle one: the previous one
      {2, 3, 1, 1},    // the last: the previous one
      {5, 6, 4, 4},
  };
  for (const auto& c : cases) {
    const DeleteSelection s = SelectionAfterDelete(c.row, c.count);
    EXPECT_EQ(s.select, c.select) << c.row << " of " << c.count;
    EXPECT_EQ(s.current, c.current) << c.row << " of " << c.count;
  }
}

TEST(LibraryRules, StepsWrapOnlyDuringASlideShow) {
  const struct {
    bool next;
    int current, count;
    bool slideShow;
    int load, after;
  } cases[] = {
      {false, 2, 3, false, 1, 1}, {false, 1, 3, true, 0, 0},
      {false, 0, 3, false, -1, 0},  // the viewer alone stops at the first
      {false, 0, 3, true, 2, 2},    // the slide show wraps to the last
      {true, 0, 3, false, 1, 1},  {true, 1, 3, true, 2, 2},
      {true, 2, 3, false, -1, 2},   // the viewer alone stops at the last
      {true, 2, 3, true, 0, 0},     // the slide show wraps to the first
      {false, 0, 1, true, 0, 0},  {true, 0, 1, true, 0, 0},  {true, 0, 1, false, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.next ? "next" : "previous") << " from " << c.current << " of " << c.count
                                    << (c.slideShow ? " in a slide show" : ""));
    const NavigateStep s = c.next ? NextStep(c.current, c.count, c.slideShow)
                                  : PreviousStep(c.current, c.count, c.slideShow);
    EXPECT_EQ(s.load, c.load);
    EXPECT_EQ(s.current, c.after);
  }
}

TEST(LibraryRules, IndexText) {
  EXPECT_EQ(EntryIndexText(0, 3), "1/3");
  EXPECT_EQ(EntryIndexText(11, 12), "12/12");
}

}  // namespace
}  // namespace vexlo
