// The picture viewer and the slide show, headless, opened and stepped by the main window's
// library handling (LibraryControl) over a fake library window and a library of three frames.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>

#include "app/common/bitmap_image.h"
#include "app/common/hand_cursors.h"
#include "app/library/slide_show_form.h"
#include "app/library/view_form.h"
#include "support/test_frame.h"
#include "app/held_key.h"
#include "app/qt_app.h"
#include "viewer_library.h"

namespace vexlo {
namespace {

// Converts a library bitmap to the 32-bit QImage form, so expectations can be compared directly
// with what an image view holds.
QImage Image32(const Bitmap& b) { return BitmapToImage32(b); }

// Runs body inside the modal loop that start opens; a guard closes whatever modal
// window is left after 10 s so a fault cannot hang the test.
void InModalLoop(const std::function<void()>& start, const std::function<void()>& body) {
  // Set only when the body actually runs; if start returns without ever running an event loop, the
  // zero-delay timer never fires and the check below fails.
  bool ran = false;
  // Queued before start is called, so this zero-delay timer can only fire once start's modal loop
  // begins processing events, which puts body inside that loop.
  QTimer::singleShot(0, [&] {
    ran = true;
    body();
  });
  // A local timer, destroyed when this function returns, so it cannot fire into a later test; it
  // only acts if start is still blocked after 10000 ms.
  QTimer guard;
  guard.setSingleShot(true);
  // Closing each active modal widget in turn ends every nested modal loop, the inner slide show
  // first, so start can return.
  QObject::connect(&guard, &QTimer::timeout, [] {
    ADD_FAILURE() << "modal window left open";
    while (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  guard.start(10000);
  // Blocks until the modal window opened by start is closed, whether by the body, by the fixture
  // helpers or by the guard.
  start();
  EXPECT_TRUE(ran);
}

// The viewer as the library's view command opens it, on a library of three 720 x 576
// frames, with the save dialog answering saveAnswer_.
class Viewer : public ::testing::Test {
 protected:
  // test::App() comes first because widgets need an application object; the loop stores entries
  // "a", "b" and "c" holding Frame(0), Frame(1) and Frame(2).
  Viewer() {
    test::App();
    for (int i = 0; i < 3; ++i) library_.Add(std::string(1, char('a' + i)), Frame(i));
    // The save dialog is faked: it records the filter string it was offered and returns
    // saveAnswer_, where an empty optional acts as a cancelled dialog.
    library_.services.save.save_dialog = [this](const std::string& filters) {
      filters_ = filters;
      return saveAnswer_;
    };
    // Messages from failed saves and failed steps land in messages_; these are separate from
    // library_.ui.messages, which TearDown checks.
    library_.services.save.show_message = [this](const std::string& m) { messages_.push_back(m); };
  }
  // Every test must leave the library's own message list empty; a test that expects a message
  // there clears it itself.
  void TearDown() override { EXPECT_EQ(library_.ui.messages, std::vector<std::string>{}); }

  // The frame stored as entry `entry`.
  static Bitmap Frame(int entry) { return test::MakeTestFrame(720, 576, entry + 1); }
  // The view command on entry `entry`: body runs while the viewer is shown modally, and
  // the viewer is closed after it.
  void View(int entry, const std::function<void(TViewForm&)>& body) {
    // library_.View opens the viewer modally, so the body below runs inside that modal loop, while
    // the viewer is on screen.
    InModalLoop([&] { library_.View(entry); },
                [&] {
                  // The viewer only exists while it is open, so it is fetched from the library
                  // inside the loop and not before.
                  viewer_ = library_.Viewer();
                  // A failed ASSERT returns only from this lambda; the body is then skipped and
                  // the 10 s guard closes whatever is left open.
                  ASSERT_NE(viewer_, nullptr);
                  body(*viewer_);
                  // The body may already have closed the viewer, for example with Escape; closing
                  // it here ends the modal loop started by View.
                  if (viewer_->isVisible()) viewer_->close();
                });
    // The pointer is reset because the viewer is gone once View returns; Shown() must not be
    // called after this.
    viewer_ = nullptr;
    // After the viewer closes, the library control must no longer hold a reference to it.
    EXPECT_EQ(library_.control.Viewer(), nullptr);
  }
  // The image currently held by the viewer's image view, after any aspect resampling; it is valid
  // only inside a View body.
  QImage Shown() const { return viewer_->ImgView321->Image(); }
  // The slide show running from the viewer's button, body run inside it.
  void InSlideShow(const std::function<void(TSlideShowForm&)>& body, bool stopTimer = true) {
    // The slide show is opened from the viewer's button as a second modal loop nested inside the
    // viewer's loop.
    InModalLoop([this] { viewer_->SlideShowClick(); },
                [&] {
                  TSlideShowForm* show = library_.SlideShow();
                  ASSERT_NE(show, nullptr);
                  // With the timer stopped, only ticks fired by hand step the show; tests that
                  // pass false check the timer's own behaviour instead.
                  if (stopTimer) show->Timer1->stop();
                  body(*show);
                  if (show->isVisible()) show->close();
                });
    // Once the show closes, the control must hold no slide show any more.
    EXPECT_EQ(library_.control.SlideShow(), nullptr);
  }

  // Declared before library_ so it is constructed first, because library_ is initialised from
  // dir_.File("photos") and members initialise in declaration order.
  test::TempDir dir_;
  test::ViewerLibrary library_{dir_.File("photos")};
  // Left empty by default, which answers the save dialog as if it had been cancelled.
  std::optional<PictureSaveChoice> saveAnswer_;
  std::string filters_;
  std::vector<std::string> messages_;
  // Does not own the viewer; it is set only while a View body runs.
  TViewForm* viewer_ = nullptr;
};

TEST_F(Viewer, WindowToolbarHintsAndLabel) {
  // Built directly instead of through the library, so nothing is loaded and the index label reads
  // "0/0".
  TViewForm viewer(library_.services);
  EXPECT_EQ(viewer.size(), QSize(720, 576));
  EXPECT_TRUE(viewer.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(viewer.isModal());
  EXPECT_EQ(viewer.Label_Index->text(), "0/0");
  EXPECT_EQ(viewer.ImgView321->Scale(), 1);
  EXPECT_EQ(viewer.ImgView321->viewport()->cursor(), OpenHandCursor());
  EXPECT_EQ(viewer.ImgView321->focusPolicy(), Qt::NoFocus);
  // The toolbar in order, text under the icons; "|" is a separator.
  auto* bar = viewer.findChild<QToolBar*>();
  ASSERT_NE(bar, nullptr);
  // The toolbar's items are collected into one comma-separated string, so their order is checked
  // together with their text.
  QStringList items;
  for (QAction* a : bar->actions()) {
    if (a->isSeparator()) {
      items << "|";
      continue;
    }
    // qobject_cast yields null when the action's widget is not a QToolButton, which the assertion
    // below rejects.
    auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_FALSE(b->icon().isNull());
    items << b->text();
  }
  // The ampersands mark mnemonic letters and are part of each button's text.
  EXPECT_EQ(items.join(","), "&Previous,&Next,S&lide Show,|,&Save,|,S&cale,|,1:1,Zoom &in,Zoom &Out,|,&Antialias,|,&Exit");
  EXPECT_TRUE(viewer.Button("TBXItem_Antialias")->isCheckable());
  EXPECT_FALSE(viewer.Button("TBXItem_Antialias")->isChecked());
  QStringList aspects;
  for (QAction* a : viewer.Button("TBXSubmenuItem_Scale")->menu()->actions()) {
    EXPECT_TRUE(a->isCheckable());
    aspects << a->text() + (a->isChecked() ? "*" : "");
  }
  // A "*" marks a checked item, so only Original is checked on a fresh viewer.
  EXPECT_EQ(aspects.join(","), "Original*,3:2,4:3,16:9,1.85:1,2.35:1");
  EXPECT_EQ(viewer.Caption()->height(), 29);
  EXPECT_EQ(viewer.Caption()->MinButton()->toolTip(), "Minimiaze");
  EXPECT_EQ(viewer.Caption()->MaxButton()->toolTip(), "Minimiaze");
  EXPECT_EQ(viewer.Caption()->CloseButton()->toolTip(), "Close");
  // Rounded top corners: the top-left pixel is outside the window's outline.
  EXPECT_FALSE(viewer.mask().contains(QPoint(0, 0)));
  // A point 40 pixels down the left edge is inside the mask, below the rounded corner.
  EXPECT_TRUE(viewer.mask().contains(QPoint(0, 40)));
}

TEST_F(Viewer, ShownModallyCentredOnTheDesktopAndClosedByEscape) {
  // Values are copied out of the body and checked after the viewer has closed.
  QPoint at;
  bool modal = false;
  bool visible = true;
  View(0, [&](TViewForm& viewer) {
    at = viewer.pos();
    modal = QApplication::activeModalWidget() == &viewer;
    // Escape alone closes the viewer; the View helper then sees it hidden and does not close it
    // again.
    QTest::keyPress(&viewer, Qt::Key_Escape);
    visible = viewer.isVisible();
  });
  const QRect desktop = QGuiApplication::primaryScreen()->geometry();
  // Centred on the primary screen: on a 1920 x 1080 desktop, for example, the viewer sits at
  // ((1920-720)/2, (1080-576)/2) = (600, 252).
  EXPECT_EQ(at, QPoint((desktop.width() - 720) / 2, (desktop.height() - 576) / 2));
  EXPECT_TRUE(modal);
  EXPECT_FALSE(visible);
}

TEST_F(Viewer, ZoomStopsAtOneAndTenByButtonsAndKeysOnRelease) {
  View(0, [&](TViewForm& viewer) {
    ImageView32& view = *viewer.ImgView321;
    for (int i = 0; i < 10; ++i) viewer.ZoomInClick();
    EXPECT_EQ(view.Scale(), 10);  // ten clicks from 1: 2..10, the tenth stops
    // Twelve zoom-out clicks are more than the nine needed to get from 10 back to 1, so this shows
    // the lower limit holds.
    for (int i = 0; i < 12; ++i) viewer.ZoomOutClick();
    EXPECT_EQ(view.Scale(), 1);

    struct Step {
      const char* what;
      std::function<void()> act;
      int scale;
    };
    // Builds a step that releases a key; key and modifiers are captured by value, so each step
    // keeps its own.
    auto release = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
      return [&viewer, key, mods] { QTest::keyRelease(&viewer, Qt::Key(key), mods); };
    };
    // Traced from scale 1: press 1, = 2, shifted + 3, keypad + stays 3, button 4, - 3, keypad -
    // stays 3, button 2, backslash resets to 1, and 1:1 after a zoom-in also gives 1.
    const Step steps[] = {
        {"press alone does nothing", [&] { QTest::keyPress(&viewer, Qt::Key_Equal); }, 1},
        {"= released", release(Qt::Key_Equal), 2},
        {"+ released", release(Qt::Key_Plus, Qt::ShiftModifier), 3},
        {"keypad + is another key", release(Qt::Key_Plus, Qt::KeypadModifier), 3},
        {"Zoom in button", [&] { viewer.Button("TBXItem_ZoomIn")->click(); }, 4},
        {"- released", release(Qt::Key_Minus), 3},
        {"keypad - is another key", release(Qt::Key_Minus, Qt::KeypadModifier), 3},
        {"Zoom Out button", [&] { viewer.Button("TBXItem_ZoomOut")->click(); }, 2},
        {"\\ released", release(Qt::Key_Backslash), 1},
        {"1:1 button", [&] { viewer.ZoomInClick(), viewer.Button("TBXItem_OneToOne")->click(); }, 1},
    };
    // Each step is applied in order and checked against the expected scale, with its description
    // reported on failure.
    for (const Step& s : steps) {
      s.act();
      EXPECT_EQ(view.Scale(), s.scale) << s.what;
    }
    // Zoom never touches the picture itself.
    EXPECT_EQ(Shown(), Image32(Frame(0)));
  });
}

TEST_F(Viewer, AHeldKeyActsOnceWhenLetGo) {
  View(0, [&](TViewForm& viewer) {
    // Both ways a held key can arrive are tried: repeated release-and-press pairs, or presses
    // only.
    for (auto form : {test::AutoRepeat::ReleasePressPairs, test::AutoRepeat::PressesOnly}) {
      // Twenty repeats of = raise the scale by one step only, from 1 to 2.
      test::SendHeldKey(&viewer, Qt::Key_Equal, 20, form);
      EXPECT_EQ(viewer.ImgView321->Scale(), 2);
      test::SendHeldKey(&viewer, Qt::Key_Backslash, 20, form);
      EXPECT_EQ(viewer.ImgView321->Scale(), 1);
      // Cleared so that only the messages from the two held arrow keys are compared.
      library_.received.clear();
      test::SendHeldKey(&viewer, Qt::Key_Right, 20, form);
      // A held Right records exactly one message, 1; a held Left then adds one 0.
      EXPECT_EQ(library_.received, std::vector<intptr_t>{1});
      test::SendHeldKey(&viewer, Qt::Key_Left, 20, form);
      EXPECT_EQ(library_.received, (std::vector<intptr_t>{1, 0}));
    }
  });
}

TEST_F(Viewer, AspectItemsResampleTheFrameAsLoaded) {
  View(0, [&](TViewForm& viewer) {
    // 16:9 keeps the width of 720 and resamples the height to 720 x 9 / 16 = 405.
    viewer.AspectItem(ViewerAspect::A16x9)->trigger();
    EXPECT_EQ(Shown().size(), QSize(720, 405));
    EXPECT_TRUE(viewer.AspectItem(ViewerAspect::A16x9)->isChecked());
    EXPECT_FALSE(viewer.AspectItem(ViewerAspect::Original)->isChecked());
    // Going back to Original restores the loaded frame exactly, so resampling always starts from
    // the frame as loaded, not from the previous result.
    viewer.AspectItem(ViewerAspect::Original)->trigger();
    EXPECT_EQ(Shown(), Image32(Frame(0)));
    // 3:2 gives 720 x 2 / 3 = 480 and 4:3 gives 720 x 3 / 4 = 540; the width stays 720 in each
    // case.
    for (auto [aspect, size] : {std::pair{ViewerAspect::A3x2, QSize(720, 480)},
                                std::pair{ViewerAspect::A4x3, QSize(720, 540)},
                                std::pair{ViewerAspect::A185x1, QSize(720, 388)}}) {
      // AspectClick is the same path the menu items take when triggered.
      viewer.AspectClick(aspect);
      EXPECT_EQ(Shown().size(), size);
      // The image view shows exactly the picture the viewer reports as on show.
      EXPECT_EQ(Shown(), Image32(viewer.ShownPicture()));
    }
  });
}

TEST_F(Viewer, SteppingKeepsTheAspectAndStopsAtTheEnds) {
  View(0, [&](TViewForm& viewer) {
    viewer.AspectItem(ViewerAspect::A235x1)->trigger();
    const QImage first = Shown();
    // A press alone must not step; stepping happens on the key release.
    QTest::keyPress(&viewer, Qt::Key_Right);
    EXPECT_TRUE(library_.received.empty()) << "steps on release only";
    QTest::keyRelease(&viewer, Qt::Key_Right);
    EXPECT_EQ(library_.received, std::vector<intptr_t>{1});
    // The label is 1-based: entry 1 of 3 reads "2/3".
    EXPECT_EQ(viewer.Label_Index->text(), "2/3");
    // The 2.35:1 aspect chosen on entry 0 is kept for the next frame, which is also 720 x 307.
    EXPECT_EQ(Shown().size(), QSize(720, 307));
    EXPECT_NE(Shown(), first);
    // The step must give the same pixels as loading that frame by itself and then choosing the
    // aspect.
    ViewerPictures direct;  // the next frame resampled on its own
    direct.LoadFrame(Frame(1));
    direct.ChooseAspect(ViewerAspect::A235x1);
    EXPECT_EQ(Shown(), Image32(direct.Shown()));

    // PageDown, Down and Right step forward and record 1; PageUp, Up and Left step back and record
    // 0.
    const std::pair<int, intptr_t> keys[] = {{Qt::Key_PageDown, 1}, {Qt::Key_Down, 1}, {Qt::Key_PageUp, 0},
                                             {Qt::Key_Up, 0},       {Qt::Key_Left, 0},  {Qt::Key_Right, 1}};
    // Cleared so that only the six releases below are compared.
    library_.received.clear();
    std::vector<intptr_t> want;
    for (auto [key, lParam] : keys) {
      QTest::keyRelease(&viewer, Qt::Key(key));
      want.push_back(lParam);
    }
    // A message is recorded for every release, including those at an end where the entry does not
    // change.
    EXPECT_EQ(library_.received, want);
    // Entry 1 -> 2, 2 stays, -> 1, -> 0, 0 stays, -> 1.
    EXPECT_EQ(viewer.Label_Index->text(), "2/3");

    // From "2/3", two Next clicks reach "3/3", the last entry.
    viewer.Button("TBXItem_Next")->click();
    viewer.Button("TBXItem_Next")->click();
    EXPECT_EQ(viewer.Label_Index->text(), "3/3");
    // The aspect carries across button steps too.
    EXPECT_EQ(Shown().size(), QSize(720, 307));
    // Four Previous clicks from the last entry stop at the first without wrapping.
    for (int i = 0; i < 4; ++i) viewer.Button("TBXItem_Previous")->click();
    EXPECT_EQ(viewer.Label_Index->text(), "1/3");
    // The library's current entry follows the viewer's steps, so entry 0 matches "1/3".
    EXPECT_EQ(library_.ui.currentEntry, 0);
  });
}

// The main window's handler failing on a step: its message is shown and the picture stays.
TEST_F(Viewer, AStepThatFailsShowsItsMessage) {
  // The fixture services are copied with sendMessage replaced; show_message still fills messages_.
  ViewerServices services = library_.services;
  services.sendMessage = [](uint32_t, intptr_t, intptr_t) -> intptr_t {
    throw std::runtime_error("Bitmap image is not valid");
  };
  // Built directly with the failing services and loaded by hand, outside any modal loop.
  TViewForm viewer(services);
  viewer.LoadFrame(Frame(0));
  viewer.show();
  const QImage before = viewer.ImgView321->Image();
  // The thrown exception is caught and its text is shown as a message instead of being propagated.
  viewer.NextClick();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Bitmap image is not valid");
  EXPECT_EQ(viewer.ImgView321->Image(), before);
}

// A 2 x 1 picture, black then white, at zoom 2: nearest neighbour keeps only 0 and 255,
// the linear stretch has greys between.
TEST_F(Viewer, AntialiasSwitchesNearestAndLinearStretch) {
  // A 24-bit 2 x 1 bitmap with a black pixel and a white pixel.
  Bitmap two(2, 1, PixelFormat::pf24bit);
  two.SetPixel(0, 0, 0x000000);
  two.SetPixel(1, 0, 0xFFFFFF);
  // Added as a fourth entry, so it has index 3.
  library_.Add("two", two);
  View(3, [&](TViewForm& viewer) {
    viewer.ZoomInClick();
    ASSERT_EQ(viewer.ImgView321->Scale(), 2);
    // Collects every grey level in a grab of the whole viewport.
    auto greys = [&] {
      const QImage grab = viewer.ImgView321->viewport()->grab().toImage();
      std::set<int> values;
      for (int y = 0; y < grab.height(); ++y)
        for (int x = 0; x < grab.width(); ++x) values.insert(qGray(grab.pixel(x, y)));
      return values;
    };
    // With nearest-neighbour stretching only pure black and pure white appear.
    EXPECT_EQ(greys(), (std::set<int>{0, 255}));
    // The picture lies in the middle of the view, 4 x 2 pixels.
    const QImage grab = viewer.ImgView321->viewport()->grab().toImage();
    const QPoint o = viewer.ImgView321->PictureOrigin();
    // Centred in the viewport: a 300 x 200 viewport, for example, gives an origin of ((300-4)/2,
    // (200-2)/2) = (148, 99).
    EXPECT_EQ(o, QPoint((grab.width() - 4) / 2, (grab.height() - 2) / 2));
    // At zoom 2 each source pixel covers two columns, so columns 0 and 1 are black and columns 2
    // and 3 are white, in both rows.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(qGray(grab.pixel(o.x() + x, o.y() + y)), x < 2 ? 0 : 255) << x << "," << y;

    // The Antialias button switches the view to linear stretching.
    viewer.Button("TBXItem_Antialias")->click();
    EXPECT_TRUE(viewer.ImgView321->Linear());
    const std::set<int> smooth = greys();
    // Linear stretching must produce at least one grey strictly between 0 and 255.
    EXPECT_TRUE(std::any_of(smooth.begin(), smooth.end(), [](int v) { return v > 0 && v < 255; }));
    // A second click switches back to nearest-neighbour stretching and only pure black and white
    // again.
    viewer.Button("TBXItem_Antialias")->click();
    EXPECT_EQ(greys(), (std::set<int>{0, 255}));
  });
}

TEST_F(Viewer, WheelScrollsFifteenPixelsAndCtrlScrollsSideways) {
  View(0, [&](TViewForm& viewer) {
    ImageView32& view = *viewer.ImgView321;
    // Four zoom-ins give scale 5, so the 720 x 576 frame can scroll on both axes.
    for (int i = 0; i < 4; ++i) viewer.ZoomInClick();
    const QPoint start = view.ScrollPosition();
    // Both starting scroll offsets exceed 15, so a 15-pixel step back is not clamped at zero.
    ASSERT_GT(start.x(), 15);
    ASSERT_GT(start.y(), 15);
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
      // The vertical angle delta carries the wheel turn; 120 is one notch in Qt's units.
      QWheelEvent e(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                    Qt::NoScrollPhase, false);
      QApplication::sendEvent(view.viewport(), &e);
    };
    wheel(120, Qt::NoModifier);  // away from the user: up
    EXPECT_EQ(view.ScrollPosition(), start + QPoint(0, -15));
    // Two notches down from -15 end up at +15.
    wheel(-120, Qt::NoModifier);
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(view.ScrollPosition(), start + QPoint(0, 15));
    // With Ctrl held, a notch away from the user moves the horizontal position back by 15, leaving
    // the vertical offset alone.
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(view.ScrollPosition(), start + QPoint(-15, 15));
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(view.ScrollPosition(), start + QPoint(0, 15));
  });
}

TEST_F(Viewer, DraggingPansWithTheClosedHand) {
  View(0, [&](TViewForm& viewer) {
    ImageView32& view = *viewer.ImgView321;
    // Two zoom-ins give scale 3, enough to pan in both directions.
    for (int i = 0; i < 2; ++i) viewer.ZoomInClick();
    const QPoint start = view.ScrollPosition();
    QWidget* port = view.viewport();
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    EXPECT_TRUE(view.Panning());
    EXPECT_EQ(port->cursor(), ClosedHandCursor());
    QTest::mouseMove(port, QPoint(290, 180));
    // The pointer moved (-10, -20) from the press, so the scroll position moves the opposite way,
    // by (10, 20).
    EXPECT_EQ(view.ScrollPosition(), start + QPoint(10, 20));  // the picture follows the pointer
    QTest::mouseMove(port, QPoint(310, 185));
    // Offsets are measured from the press point, not the last move: (310, 185) is (+10, -15) from
    // the press, so the scroll position moves by (-10, 15).
    EXPECT_EQ(view.ScrollPosition(), start + QPoint(-10, 15));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint(310, 185));
    EXPECT_FALSE(view.Panning());
    EXPECT_EQ(port->cursor(), OpenHandCursor());
    // Once released, moving the pointer no longer scrolls.
    QTest::mouseMove(port, QPoint(200, 100));
    EXPECT_EQ(view.ScrollPosition(), start + QPoint(-10, 15));
    // Another button does not pan.
    QTest::mousePress(port, Qt::RightButton, Qt::NoModifier, QPoint(300, 200));
    EXPECT_FALSE(view.Panning());
    QTest::mouseRelease(port, Qt::RightButton, Qt::NoModifier, QPoint(300, 200));
  });
}

TEST_F(Viewer, MaximiseAndRestore) {
  View(0, [&](TViewForm& viewer) {
    // A known position, so the bounds to restore to can be checked exactly.
    viewer.move(40, 12);
    const QRect bounds = viewer.geometry();
    SkinCaption& caption = *viewer.Caption();
    caption.MaxButton()->click();
    const QRect work = viewer.screen()->availableGeometry();
    EXPECT_TRUE(caption.Maximized());
    EXPECT_EQ(viewer.geometry(), work);
    // The caption remembers the bounds the window had before maximising.
    EXPECT_EQ(caption.RestoreBounds(), bounds);
    EXPECT_EQ(caption.MaxButton()->toolTip(), "Restore");
    EXPECT_EQ(caption.width(), work.width());
    // When maximised, the bottom-right pixel of the work area is inside the mask.
    EXPECT_TRUE(viewer.mask().contains(QPoint(work.width() - 1, work.height() - 1)));
    EXPECT_EQ(viewer.ImgView321->geometry().right(), work.width() - 4);
    // No drag while maximised.
    QTest::mousePress(&caption, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    QTest::mouseMove(&caption, QPoint(200, 60));
    QTest::mouseRelease(&caption, Qt::LeftButton, Qt::NoModifier, QPoint(200, 60));
    EXPECT_EQ(viewer.geometry(), work);
    // A double-click on the caption restores the saved bounds.
    QTest::mouseDClick(&caption, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    EXPECT_FALSE(caption.Maximized());
    EXPECT_EQ(viewer.geometry(), bounds);
    EXPECT_EQ(caption.MaxButton()->toolTip(), "Maximize");
    // After restoring, the mask ends at the window's own 576-pixel height again.
    EXPECT_FALSE(viewer.mask().contains(QPoint(719, 575 + 1)));
    caption.MinButton()->click();
    EXPECT_TRUE(viewer.isMinimized());
  });
}

// What a save writes, read back by file(1) and ImageMagick: the picture on show at its
// own size whatever the zoom, named by the exact-case rule.
TEST_F(Viewer, SaveWritesThePictureOnShow) {
  View(0, [&](TViewForm& viewer) {
    // A separate temporary directory, so the list of entries holds only what the saves below
    // write.
    test::TempDir dir;
    // The filter index follows the order of the filter string checked below: 0 BMP, 1 JPEG, 2 PNG,
    // 3 GIF.
    auto save = [&](const std::string& name, int filter) {
      saveAnswer_ = PictureSaveChoice{dir.File(name), filter};
      viewer.Button("TBXItem_Save")->click();
    };
    auto identify = [&](const std::string& name) {
      return test::RunTool("identify -format '%m %w %h' " + test::ShellQuote(dir.File(name))).output;
    };
    auto file = [&](const std::string& name) {
      return test::RunTool("file -b " + test::ShellQuote(dir.File(name))).output;
    };

    save("a.jpeg", 1);
    EXPECT_EQ(filters_, "Window Bitmap (*.bmp);;JPEG Image (*.jpg *.jpeg);;PNG Image (*.png);;GIF Image (*.gif)");
    // "a.JPG" does not match the ".jpg" extension case for case, so ".jpg" is appended, giving
    // "a.JPG.jpg".
    save("a.JPG", 1);
    for (int i = 0; i < 4; ++i) viewer.ZoomInClick();
    ASSERT_EQ(viewer.ImgView321->Scale(), 5);
    // Saved at zoom 5, yet the PNG is still 720 x 576, because zoom only affects how the picture
    // is displayed.
    save("zoomed", 2);
    viewer.AspectClick(ViewerAspect::A16x9);
    // Saved after switching to 16:9, so these files hold the resampled 720 x 405 picture.
    save("wide", 0);
    save("wide", 3);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.JPG.jpg", "a.jpeg", "wide.bmp", "wide.gif", "zoomed.png"}));
    EXPECT_NE(file("a.jpeg").find("JPEG image data"), std::string::npos);
    EXPECT_NE(file("a.JPG.jpg").find("JPEG image data"), std::string::npos);
    EXPECT_NE(file("zoomed.png").find("PNG image data, 720 x 576"), std::string::npos);
    EXPECT_NE(file("wide.gif").find("GIF image data"), std::string::npos);
    EXPECT_EQ(identify("a.jpeg"), "JPEG 720 576");
    EXPECT_EQ(identify("zoomed.png"), "PNG 720 576");
    EXPECT_EQ(identify("wide.bmp"), "BMP3 720 405");
    EXPECT_EQ(identify("wide.gif"), "GIF 720 405");
    // The PNG and BMP hold exactly the pixels on show.
    auto rgb = [&](const std::string& name) {
      return test::RunTool("convert " + test::ShellQuote(dir.File(name)) + " -depth 8 rgb:-").output;
    };
    // The same byte layout built from a QImage, so the two byte strings can be compared directly.
    auto rgbOf = [](const QImage& image) {
      std::string out;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QRgb p = image.pixel(x, y);
          out += char(qRed(p));
          out += char(qGreen(p));
          out += char(qBlue(p));
        }
      return out;
    };
    // Only the lossless PNG and BMP are compared byte for byte.
    EXPECT_TRUE(rgb("zoomed.png") == rgbOf(Image32(Frame(0))));
    EXPECT_TRUE(rgb("wide.bmp") == rgbOf(Shown()));
    EXPECT_TRUE(messages_.empty());
  });
}

TEST_F(Viewer, SaveErrorsShowAMessageAndWriteNothing) {
  View(0, [&](TViewForm& viewer) {
    test::TempDir dir;
    // A file inside a subdirectory that does not exist, so creating the file fails.
    saveAnswer_ = PictureSaveChoice{dir.File("gone/a"), 2};
    viewer.SaveClick();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("Cannot create file"), std::string::npos) << messages_[0];
    EXPECT_TRUE(dir.Entries().empty());
    // An empty answer acts as a cancelled dialog: nothing is written and no message is shown.
    saveAnswer_.reset();  // cancelled
    viewer.SaveClick();
    EXPECT_EQ(messages_.size(), 1u);
  });
}

// The view command puts the application aside while the viewer runs, on the entry's frame
// file (none when it is missing or no picture), and brings it back however the viewer ends.
TEST_F(Viewer, LibraryViewerOpensTheFrameFileWithTheApplicationAside) {
  // A visible top-level window standing in for the application, so minimising and restoring it can
  // be observed.
  QWidget mainWindow;
  mainWindow.setWindowTitle("main");
  mainWindow.show();
  // The file that holds entry 1's frame.
  const std::string path = library_.FramePath(1);
  struct Case {
    const char* file;
    bool shows;
  };
  for (const Case& c : {Case{"good", true}, Case{"bad", false}, Case{"missing", false}}) {
    SCOPED_TRACE(c.file);
    // The good frame is written back each time because an earlier case may have overwritten or
    // removed the file.
    Frame(1).SaveToFile(path);
    // Starts with "BM" but is not a valid bitmap.
    if (c.file == std::string("bad")) test::WriteText(path, "BM this is no bitmap");
    if (c.file == std::string("missing")) std::filesystem::remove(path);
    bool asideWhileOpen = false;
    QImage shown;
    QString label;
    View(1, [&](TViewForm& viewer) {
      // The application window is minimised while the viewer is open.
      asideWhileOpen = mainWindow.isMinimized();
      shown = viewer.ImgView321->Image();
      label = viewer.Label_Index->text();
      // An aspect item of an empty viewer resamples nothing.
      viewer.AspectClick(ViewerAspect::A16x9);
      if (!c.shows) {
        EXPECT_TRUE(viewer.ImgView321->Image().isNull());
      }
    });
    EXPECT_TRUE(asideWhileOpen);
    EXPECT_FALSE(mainWindow.isMinimized());
    // The index label is set even when no picture could be loaded.
    EXPECT_EQ(label, "2/3");
    if (c.shows) EXPECT_EQ(shown, Image32(Frame(1)));
    else EXPECT_TRUE(shown.isNull());
  }
  // A viewer that throws: its message is shown and the application comes back.
  bool asideWhileOpen = false;
  // The viewer factory is replaced by one that records the application's state and then throws.
  library_.ui.viewer = [&](const Bitmap*, const std::string&, LibraryViewer*&) {
    asideWhileOpen = mainWindow.isMinimized();
    throw std::runtime_error("the viewer failed");
  };
  // Called directly rather than through View, because no modal loop opens when the viewer throws.
  library_.View(1);
  EXPECT_TRUE(asideWhileOpen);
  EXPECT_FALSE(mainWindow.isMinimized());
  EXPECT_EQ(library_.ui.messages, std::vector<std::string>{"the viewer failed"});
  // Cleared so TearDown, which requires an empty message list, passes.
  library_.ui.messages.clear();
}

TEST_F(Viewer, SlideShowCoversTheScreenOnTopWithTheViewersPicture) {
  View(1, [&](TViewForm& viewer) {
    // 4:3 turns the 720 x 576 frame into 720 x 540.
    viewer.AspectClick(ViewerAspect::A4x3);
    InSlideShow(
        [&](TSlideShowForm& show) {
          EXPECT_TRUE(show.windowFlags() & Qt::WindowStaysOnTopHint);
          EXPECT_TRUE(show.windowFlags() & Qt::FramelessWindowHint);
          EXPECT_TRUE(show.windowState() & Qt::WindowFullScreen);
          EXPECT_TRUE(show.isModal());
          EXPECT_EQ(QApplication::activeModalWidget(), &show);
          EXPECT_EQ(show.geometry(), QGuiApplication::primaryScreen()->geometry());
          EXPECT_EQ(show.pos(), QPoint(0, 0));
          EXPECT_EQ(show.Image321->geometry(), show.rect());
          // Checked with the timer left running, since false is passed below; its interval is 4000
          // ms.
          EXPECT_EQ(show.Timer1->interval(), 4000);
          EXPECT_EQ(show.Label_Index->text(), "2/3");
          EXPECT_EQ(show.Label_Index->pos(), QPoint(8, 8));
          EXPECT_TRUE(show.Label_Index->font().bold());
          EXPECT_EQ(show.Label_Index->font().pixelSize(), 24);
          EXPECT_EQ(show.Label_Index->palette().color(QPalette::WindowText), QColor(Qt::white));
          // The picture centred at its own size on black.
          EXPECT_EQ(show.Image321->Image(), Shown());
          const QImage grab = show.Image321->grab().toImage();
          const QPoint o = show.Image321->PictureOrigin();
          // Centred at its own size: on a 1920 x 1080 screen, for example, the origin is
          // ((1920-720)/2, (1080-540)/2) = (600, 270).
          EXPECT_EQ(o, QPoint((show.width() - 720) / 2, (show.height() - 540) / 2));
          EXPECT_EQ(grab.pixel(o + QPoint(100, 300)), Shown().pixel(100, 300));
          // A pixel near the far corner lies outside the picture and is black.
          EXPECT_EQ(qGray(grab.pixel(show.width() - 2, show.height() - 2)), 0);
          // Escape closes only the slide show; the viewer stays open.
          QTest::keyPress(&show, Qt::Key_Escape);
          EXPECT_FALSE(show.isVisible());
        },
        false);
    EXPECT_TRUE(viewer.isVisible());
  });
}

// Ticks fired by hand: each steps on through the viewer, wrapping at both ends.
TEST_F(Viewer, SlideShowTicksAndKeysWrapAtBothEnds) {
  // Entry 1, so both labels start at "2/3".
  View(1, [&](TViewForm& viewer) {
    InSlideShow([&](TSlideShowForm& show) {
      struct Step {
        const char* what;
        std::function<void()> act;
        const char* label;
        std::vector<intptr_t> messages;
      };
      // Forward steps record 4 then 1 and backward steps record 3 then 0; unlike the viewer, the
      // show wraps, so a tick at "3/3" goes to "1/3" and PageUp at "1/3" goes to "3/3".
      const Step steps[] = {
          {"tick", [&] { show.Timer1Timer(); }, "3/3", {4, 1}},
          {"tick at the end wraps", [&] { show.Timer1Timer(); }, "1/3", {4, 1}},
          {"PageUp at the start wraps", [&] { QTest::keyPress(&show, Qt::Key_PageUp); }, "3/3", {3, 0}},
          {"Left", [&] { QTest::keyPress(&show, Qt::Key_Left); }, "2/3", {3, 0}},
          {"Up", [&] { QTest::keyPress(&show, Qt::Key_Up); }, "1/3", {3, 0}},
          {"Down", [&] { QTest::keyPress(&show, Qt::Key_Down); }, "2/3", {4, 1}},
          {"PageDown", [&] { QTest::keyPress(&show, Qt::Key_PageDown); }, "3/3", {4, 1}},
          {"Right", [&] { QTest::keyPress(&show, Qt::Key_Right); }, "1/3", {4, 1}},
          {"a key release does nothing", [&] { QTest::keyRelease(&show, Qt::Key_Right); }, "1/3", {}},
          {"a press on the picture", [&] { QTest::mousePress(show.Image321, Qt::LeftButton); }, "2/3", {4, 1}},
      };
      for (const Step& s : steps) {
        // Cleared before each step so every step's messages are checked on their own.
        library_.received.clear();
        s.act();
        EXPECT_EQ(show.Label_Index->text(), s.label) << s.what;
        // The viewer's label follows the show's steps.
        EXPECT_EQ(viewer.Label_Index->text(), s.label) << s.what;
        EXPECT_EQ(library_.received, s.messages) << s.what;
        EXPECT_EQ(show.Image321->Image(), Shown()) << s.what;
        // The picture shown always matches the frame of the library's current entry.
        EXPECT_EQ(Shown(), Image32(Frame(library_.ui.currentEntry))) << s.what;
      }
    });
    // The viewer stays on the entry last shown, and stops at the ends again.
    EXPECT_EQ(viewer.Label_Index->text(), "2/3");
    // After the show, the viewer is back to stopping at the ends: two Next clicks from "2/3" reach
    // "3/3" and stay there.
    viewer.NextClick();
    viewer.NextClick();
    EXPECT_EQ(viewer.Label_Index->text(), "3/3");
  });
}

TEST_F(Viewer, SlideShowOfOneEntryStaysOnIt) {
  // Two positive answers confirm the two deletions below.
  library_.ui.answers = {true, true};
  library_.control.HandleLibraryEntry(2, kEntryDelete);
  library_.control.HandleLibraryEntry(1, kEntryDelete);
  // Only entry 0 remains.
  ASSERT_EQ(library_.control.Store()->Count(), 1);
  View(0, [&](TViewForm&) {
    InSlideShow([&](TSlideShowForm& show) {
      for (int i = 0; i < 3; ++i) {
        show.Timer1Timer();
        EXPECT_EQ(show.Label_Index->text(), "1/1");
      }
      QTest::keyPress(&show, Qt::Key_PageUp);
      EXPECT_EQ(show.Label_Index->text(), "1/1");
      // received is never cleared here: one value recorded before the show, then 4, 1 for each of
      // the three ticks and 3, 0 for the PageUp.
      EXPECT_EQ(library_.received, (std::vector<intptr_t>{2, 4, 1, 4, 1, 4, 1, 3, 0}));
      EXPECT_EQ(show.Image321->Image(), Image32(Frame(0)));
    });
  });
}

TEST_F(Viewer, SlideShowHidesThePointerOnTicksAndShowsItAgain) {
  View(0, [&](TViewForm& viewer) {
    InSlideShow([&](TSlideShowForm& show) {
      // The pointer is visible when the show opens.
      EXPECT_FALSE(show.PointerHidden());
      show.Timer1Timer();
      EXPECT_TRUE(show.PointerHidden());
      EXPECT_EQ(show.Image321->cursor().shape(), Qt::BlankCursor);
      // Any mouse move over the picture shows the pointer again.
      QMouseEvent move(QEvent::MouseMove, QPointF(50, 50), QPointF(50, 50), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(show.Image321, &move);
      EXPECT_FALSE(show.PointerHidden());
      EXPECT_EQ(show.Image321->cursor().shape(), Qt::ArrowCursor);
      // Repeated ticks keep the pointer hidden.
      for (int i = 0; i < 20; ++i) show.Timer1Timer();
      EXPECT_TRUE(show.PointerHidden());
      EXPECT_EQ(show.Image321->cursor().shape(), Qt::BlankCursor);
      // Closing the show brings the arrow pointer back.
      QTest::keyPress(&show, Qt::Key_Escape);
      EXPECT_FALSE(show.PointerHidden());
      EXPECT_EQ(show.Image321->cursor().shape(), Qt::ArrowCursor);
    });
    // No override cursor is left behind, and the viewer's own cursors are unchanged.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(viewer.ImgView321->viewport()->cursor(), OpenHandCursor());
    EXPECT_EQ(viewer.cursor().shape(), Qt::ArrowCursor);
  });
}

// A click steps at once; the timer goes on with its own rhythm.
TEST_F(Viewer, SlideShowClickLeavesTheTimerAlone) {
  View(0, [&](TViewForm&) {
    // The timer is left running for this test.
    InSlideShow(
        [&](TSlideShowForm& show) {
          ASSERT_TRUE(show.Timer1->isActive());
          const int before = show.Timer1->remainingTime();
          QTest::mousePress(show.Image321, Qt::LeftButton);
          EXPECT_EQ(show.Label_Index->text(), "2/3");
          EXPECT_TRUE(show.Timer1->isActive());
          // The click does not restart the timer, so the time remaining cannot have grown.
          EXPECT_LE(show.Timer1->remainingTime(), before);
        },
        false);
  });
}

TEST_F(Viewer, SlideShowDropsATickDuringAStep) {
  View(0, [&](TViewForm&) {
    InSlideShow([&](TSlideShowForm& show) {
      bool fired = false;
      // The hook fires a tick from inside the first step's navigation, re-entering the show while
      // that step is still running.
      library_.onNavigate = [&](intptr_t lParam) {
        // fired limits this to one nested tick, so the hook cannot recurse.
        if (lParam == 4 && !fired) {
          fired = true;
          show.Timer1Timer();  // arrives while the step runs
        }
      };
      library_.received.clear();
      show.Timer1Timer();
      EXPECT_TRUE(fired);
      // Only one pair is recorded, so the tick that arrived during the step was dropped rather
      // than queued.
      EXPECT_EQ(library_.received, (std::vector<intptr_t>{4, 1}));
      EXPECT_EQ(show.Label_Index->text(), "2/3");
      // The hook is removed before the show closes, because it captures a reference to the show.
      library_.onNavigate = nullptr;
    });
  });
}

// The show is built on its own, without a library, with a sender that throws on every call.
TEST(SlideShow, AFailingStepLeavesThePictureAndTheShowGoesOn) {
  test::App();
  int calls = 0;
  TSlideShowForm show([&](uint32_t, intptr_t, intptr_t) -> intptr_t {
    ++calls;
    throw std::runtime_error("Bitmap image is not valid");
  });
  // Stopped so that only the ticks fired below step the show.
  show.Timer1->stop();
  const Bitmap picture = test::MakeTestFrame(32, 24, 1);
  show.SetPicture(picture);
  show.SetIndexText("4/9");
  // The exception from the step is caught inside the show rather than propagated.
  EXPECT_NO_THROW(show.Timer1Timer());
  EXPECT_NO_THROW(QTest::keyPress(&show, Qt::Key_Left));
  // Both the tick and the key press reached the sender.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(show.Image321->Image(), BitmapToImage32(picture));
  EXPECT_EQ(show.Label_Index->text(), "4/9");
  // The tick still hid the pointer even though its step failed.
  EXPECT_TRUE(show.PointerHidden());
  // The next step goes through again.
  EXPECT_NO_THROW(show.Timer1Timer());
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace vexlo
