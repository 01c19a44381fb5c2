#pragma once
// The check that the main window's View menu, opened with a click through the X server,
// opens with its corner just under its item, as the X server has both: right only when
// Qt's record of where the main window is matches the server's.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "app/mainwindow/main_form.h"
#include "app/xcb_tools.h"

namespace vexlo::test {

// Opens the View menu (the one holding "Show Images Library") with a click on its item,
// checks where it opened and closes it again.
inline void ExpectViewMenuUnderItem(TVexlo_MainForm& form) {
  QMenuBar* bar = form.Ui().TBXToolbar1;
  QAction* view = nullptr;
  for (QAction* a : bar->actions())
    if (a->menu() && a->menu()->actions().contains(form.Ui().TBXItem_ShowImagesLibrary)) view = a;
  ASSERT_NE(view, nullptr);
  const QRect item = bar->actionGeometry(view);
  const auto underItem = [&] { return ScreenPoint(bar, item.bottomLeft() + QPoint(0, 1)); };
  Xdotool(At(bar, item.center()) + " click 1");
  ASSERT_TRUE(WaitFor([&] { return view->menu()->isVisible(); })) << "the View menu did not open";
  EXPECT_TRUE(WaitFor([&] { return ScreenPos(*view->menu()) == underItem(); }))
      << "the View menu opened at " << testing::PrintToString(ScreenPos(*view->menu())) << ", under its item is "
      << testing::PrintToString(underItem());
  view->menu()->close();
}

}  // namespace vexlo::test
