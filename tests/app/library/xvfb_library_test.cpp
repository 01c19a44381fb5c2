// The Images Library as a user stores frames under a real X server with a window manager
// (Xvfb and openbox, started here), with real keys and pointer moves (xdotool): Ctrl+S
// with a name typed into the prompt, also while the tip window shows, a drag of the
// picture onto the library's list, and Delete held on a row of a program just started.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "app/dialogs/input_name_form.h"
#include "app/dialogs/notify_form.h"
#include "app/dialogs/tip_form.h"
#include "app/library/entry_key.h"
#include "app/library/image_form.h"
#include "app/library/library_control.h"
#include "app/library/library_store.h"
#include "app/mainwindow/main_form.h"
#include "app/startup/run_application.h"
#include "support/file_io.h"
#include "support/test_frame.h"
#include "support/tool_runner.h"
#include "app/key_repeat_timing.h"
#include "app/xcb_program.h"
#include "app/xcb_tools.h"

namespace vexlo {
namespace {

std::string Point(QPoint p) { return std::to_string(p.x()) + " " + std::to_string(p.y()); }

// Shell words that follow an xdotool command: wait (up to 15 s) until the name prompt is
// shown and active, however long a loaded machine takes to open it, then type name into
// it and press Enter.
std::string ThenTypeIntoThePrompt(const std::string& name) {
  return "; for i in $(seq 150); do xdotool search --onlyvisible --name '^Save to Images Library$' "
         "windowactivate --sync && break; sleep 0.1; done; xdotool type --delay 40 '" +
         name + "'; sleep 0.3; xdotool key Return";
}

TEST(XvfbLibrary, CtrlSAndADropOfThePictureStoreEntries) {
  test::ManagedXcbProgram managed;
  ASSERT_EQ(managed.Problem(), "");
  test::XcbProgram& program = managed.Program();
  const std::string photos = program.LaterStart();

  TVexlo_MainForm form(program.services);
  TImageForm library;
  TTipForm tip;
  form.SetCompanions(&library, &tip);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&library));
  form.Ui().XiButton_Open->click();
  ASSERT_TRUE(form.Playback().FileOpen()) << program.messages.join(";").toStdString();
  auto rows = [&] { return library.ListView1->topLevelItemCount(); };

  // A prompt still open after 20 s is closed, so that a failure ends the test.
  QTimer guard;
  QElapsedTimer running;
  running.start();
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (running.elapsed() < 20000) return;
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ADD_FAILURE() << "a modal window stayed open";
      modal->close();
    }
    running.restart();
  });
  guard.start(500);

  // Ctrl+S on the main window, a name typed into the prompt, Enter.
  test::Xdotool("windowactivate --sync " + test::Id(form) + " sleep 0.3 key ctrl+s" +
                ThenTypeIntoThePrompt("Opening scene"));
  ASSERT_TRUE(test::WaitFor([&] { return rows() == 1; })) << program.messages.join(";").toStdString();
  EXPECT_EQ(library.ListView1->topLevelItem(0)->text(0), "Opening scene");
  EXPECT_TRUE(test::FileExists(photos + "/" + EntryKeyOf("Opening scene") + ".bp"));

  // The picture dragged onto the list, then a name for it.
  const QPoint from = test::ScreenPoint(form.Ui().DirectDrawPanel_Player, QPoint(40, 40));
  const QPoint to = test::ScreenPoint(library.ListView1->viewport(), QPoint(60, 120));
  test::Xdotool("mousemove " + Point(from) + " sleep 0.2 mousedown 1 sleep 0.2 mousemove " +
                Point(from + QPoint(20, 10)) + " sleep 0.2 mousemove " + Point(to) + " sleep 0.3 mouseup 1" +
                ThenTypeIntoThePrompt("dropped"));
  ASSERT_TRUE(test::WaitFor([&] { return rows() == 2; })) << program.messages.join(";").toStdString();
  EXPECT_EQ(library.ListView1->topLevelItem(1)->text(0), "dropped");
  EXPECT_TRUE(test::FileExists(photos + "/" + EntryKeyOf("dropped") + ".sp"));
  EXPECT_EQ(test::ReadText(photos + "/library.dat").find("Name=dropped\r\n") != std::string::npos, true);
  EXPECT_TRUE(program.messages.isEmpty()) << program.messages.join(";").toStdString();
  form.close();
}

std::string NetWmState(const QWidget& w) {
  return test::RunXTool("xprop -id " + test::Id(w) + " _NET_WM_STATE").output;
}

TEST(XvfbLibrary, ThePromptOpensAboveTheTipWindow) {
  test::ManagedXcbProgram managed;
  ASSERT_EQ(managed.Problem(), "");
  test::XcbProgram& program = managed.Program();
  const std::string photos = program.LaterStart();
  program.dir.Write("options.dat", "[Normal]\nFirstTime=0\nShowTip=1\n");

  TVexlo_MainForm form(program.services);
  TImageForm library;
  TTipForm tip;
  form.SetCompanions(&library, &tip);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tip));
  form.Ui().XiButton_Open->click();
  ASSERT_TRUE(form.Playback().FileOpen()) << program.messages.join(";").toStdString();
  // The tip stays above the main window, also once the main window is active.
  test::Xdotool("windowactivate --sync " + test::Id(form));
  EXPECT_TRUE(test::WaitFor([&] { return test::StackedAbove(tip, form); }));
  EXPECT_NE(NetWmState(tip).find("_NET_WM_STATE_ABOVE"), std::string::npos) << NetWmState(tip);

  // Ctrl+S: the prompt must be the top window, over the tip that covers the same place;
  // then the name is typed into the window that has the keyboard.
  bool prompted = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* prompt = dynamic_cast<TInputNameForm*>(QApplication::activeModalWidget());
    if (prompted || !prompt) return;
    prompted = true;
    watch.stop();
    EXPECT_TRUE(tip.isVisible());
    // The prompt covers the tip's place once both are where they go (a loaded window manager
    // may place them late).
    EXPECT_TRUE(test::WaitFor([&] { return tip.geometry().contains(prompt->geometry()); }))
        << "tip " << tip.geometry().x() << "," << tip.geometry().y() << " " << tip.width() << "x" << tip.height()
        << ", prompt " << prompt->geometry().x() << "," << prompt->geometry().y() << " " << prompt->width() << "x"
        << prompt->height();
    const bool onTop = test::WaitFor([&] { return test::StackedAbove(*prompt, tip) && test::StackedAbove(*prompt, form); });
    EXPECT_TRUE(onTop) << NetWmState(tip);
    if (onTop) {
      EXPECT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == prompt; }));
      test::Xdotool("type --delay 40 'Above the tip'");
      EXPECT_TRUE(test::StackedAbove(*prompt, tip));
      test::Xdotool("key Return");
    }
    if (prompt->isVisible()) prompt->close();
  });
  watch.start(20);
  test::Xdotool("windowactivate --sync " + test::Id(form) + " sleep 0.3 key ctrl+s");
  ASSERT_TRUE(test::WaitFor([&] { return prompted && QApplication::activeModalWidget() == nullptr; }));
  ASSERT_TRUE(test::WaitFor([&] { return library.ListView1->topLevelItemCount() == 1; }));
  EXPECT_EQ(library.ListView1->topLevelItem(0)->text(0), "Above the tip");
  EXPECT_TRUE(test::FileExists(photos + "/" + EntryKeyOf("Above the tip") + ".bp"));
  // Back above the main window once the prompt is gone.
  EXPECT_TRUE(test::WaitFor([&] { return NetWmState(tip).find("_NET_WM_STATE_ABOVE") != std::string::npos; }))
      << NetWmState(tip);
  test::Xdotool("windowactivate --sync " + test::Id(form));
  EXPECT_TRUE(test::WaitFor([&] { return test::StackedAbove(tip, form); }));
  EXPECT_TRUE(program.messages.isEmpty()) << program.messages.join(";").toStdString();
  form.close();
}

// Delete held on the first row until the X server has repeated it for three times its
// repeat delay; questions counts the delete questions asked so far.
void HoldDeleteOnTheFirstRow(TImageForm& library, const test::KeyRepeatTiming& repeat, const int& questions) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&library));
  LibraryListView* list = library.ListView1;
  ASSERT_EQ(list->topLevelItemCount(), 2);
  // The first row clicked: selected, the library window active and the list focused.
  const QPoint row = list->visualItemRect(list->topLevelItem(0)).center();
  test::Xdotool(test::At(list->viewport(), row) + " sleep 0.1 click 1");
  ASSERT_TRUE(test::WaitFor([&] { return QApplication::focusWidget() == list && list->FirstSelectedRow() == 0; }));

  test::KeyEventCount keys(list, Qt::Key_Delete);
  const int repeats = static_cast<int>(3 * repeat.delayMs / repeat.intervalMs) + 1;
  int askedWhileHeld = -1;
  EXPECT_TRUE(test::HoldKey(list, "Delete", Qt::Key_Delete, repeats, [&] { askedWhileHeld = questions; }))
      << keys.presses << " presses; repeat delay " << repeat.delayMs << " ms, interval " << repeat.intervalMs << " ms";
  EXPECT_EQ(askedWhileHeld, 0) << "asked while the key was held";
  // The server repeated the key for the whole hold, and let it go once.
  EXPECT_GE(keys.lastPressTime - keys.firstPressTime, 3 * repeat.delayMs);
  EXPECT_EQ(keys.releases, 1);

  EXPECT_TRUE(test::WaitFor([&] { return list->topLevelItemCount() == 1; }));
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "second");
}

TEST(XvfbLibrary, AHeldDeleteAsksOnceWhenLetGo) {
  test::ManagedXcbProgram managed;
  ASSERT_EQ(managed.Problem(), "");
  test::XcbProgram& program = managed.Program();
  const std::string photos = program.LaterStart();
  {
    LibraryStore store(photos);
    Bitmap thumbnail;
    for (const std::string name : {"first", "second"}) {
      Bitmap frame = test::MakeTestFrame(64, 48, store.Count());
      store.Store(store.TargetOf(name), name, frame, thumbnail);
    }
  }
  const std::optional<test::KeyRepeatTiming> repeat = test::ServerKeyRepeat();
  ASSERT_TRUE(repeat && repeat->delayMs > 0 && repeat->intervalMs > 0);

  // Every delete question is answered Ok at once, without showing the box.
  int questions = 0;
  program.services.execDialog = [&](QDialog& dialog) {
    auto* box = dynamic_cast<TNotifyForm*>(&dialog);
    if (box == nullptr || box->Label_Info->text() != kDeleteQuestion) return dialog.exec();
    ++questions;
    box->Answer = kNotifyOk;
    return int(QDialog::Accepted);
  };

  // No viewer or tool is opened: the first window to get a key is the library's.
  StartupHooks hooks;
  hooks.onMainWindow = [&](TVexlo_MainForm& form) {
    QTimer::singleShot(0, &form, [&] {
      TImageForm* library = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = dynamic_cast<TImageForm*>(w)) library = l;
      if (library) HoldDeleteOnTheFirstRow(*library, *repeat, questions);
      else ADD_FAILURE() << "no library window";
      form.close();
    });
  };
  EXPECT_EQ(RunApplication(program.app, program.services, hooks), 0);
  EXPECT_TRUE(program.messages.isEmpty()) << program.messages.join(";").toStdString();
  // Read back from the library folder: the first entry is gone, the second kept.
  LibraryStore after(photos);
  ASSERT_EQ(after.Count(), 1);
  EXPECT_EQ(after.TargetOf("second").kind, LibraryStore::Target::Kind::ExistingEntry);
}

}  // namespace
}  // namespace vexlo
