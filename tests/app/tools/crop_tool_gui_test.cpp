// The crop tool's window headless, driven through its buttons, mouse and keys, with
// injected dialogs; pictures made and files checked by ImageMagick.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "app/common/application_title.h"
#include "app/held_key.h"
#include "app/qt_app.h"
#include "app/tools/crop_cursors.h"
#include "app/tools/crop_image_form.h"
#include "app/tools/selection_frame.h"
#include "fake_tool_dialogs.h"
#include "platform/picture_registry.h"
#include "rect_print.h"
#include "support/magick_decode.h"

namespace vexlo {
namespace {

// Builds a QRgb from the first three bytes of the pixel at (x, y). Any bytes after the third are
// not read, so view shots and saved files are compared on colour alone.
QRgb Rgb(const test::RgbaImage& image, int x, int y) {
  const uint8_t* p = image.At(x, y);
  return qRgb(p[0], p[1], p[2]);
}

// Each test gets its own temporary folder holding scene.png, a 200 x 150 picture drawn by
// ImageMagick. source_ is that file decoded back, and every pixel check below compares against it.
// The form is not built here but on the first Form() call.
class CropTool : public ::testing::Test {
 protected:
  // test::App() runs before anything else, so an application object exists before any widget is
  // made. The picture formats must be registered before the picture is decoded or opened.
  CropTool() {
    test::App();
    test::RegisterPictureFormats();
    picture_ = test::MagickPicture(dir_, "scene.png", 200, 150);
    source_ = test::MagickDecode(picture_);
  }

  // The form is built once, on the first call, with the fake dialogs' services and dir/photos as
  // the photos folder, and shown at once. Later calls return the same form, so a test can close
  // it, show it again and find its picture and change flag as they were.
  TCropImageForm& Form() {
    if (!form_) {
      form_ = std::make_unique<TCropImageForm>(dialogs_.Services(dir_.File("photos")));
      form_->show();
    }
    return *form_;
  }
  // The path is queued before the click because the fake open dialog hands out the front of
  // openPaths. If the tool asks about a change first and gets Cancel, no dialog runs and the path
  // stays queued for the next open.
  void Open(const std::string& path) {
    dialogs_.openPaths.push_back(path);
    Form().Button("XiButton_Open")->click();
  }
  QWidget* Viewport() { return Form().ImgView321->viewport(); }
  // A point of the picture in the view's coordinates.
  QPoint At(int x, int y) { return Form().ImgView321->PictureRect().topLeft() + QPoint(x, y); }
  // The mouse helpers send events to the viewport at picture coordinates mapped through At(). With
  // the view at scale 1, one picture pixel is one view pixel.
  void Press(int x, int y) { QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, At(x, y)); }
  void MoveTo(int x, int y) { QTest::mouseMove(Viewport(), At(x, y)); }
  void Release(int x, int y) { QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, At(x, y)); }
  // The first move sets the hover state before the press, which decides whether the press moves,
  // resizes or starts a selection. One move to the midpoint comes next, then one to the end.
  // Halving truncates toward zero: Drag(70, 60, -50, -70) passes through (10, -5).
  void Drag(int x0, int y0, int x1, int y1) {
    MoveTo(x0, y0);
    Press(x0, y0);
    MoveTo((x0 + x1) / 2, (y0 + y1) / 2);
    MoveTo(x1, y1);
    Release(x1, y1);
  }
  // During a drag this rectangle can be crossed; it is put in order only at the release.
  const Rect& Selection() { return Form().State().Selection().Selection(); }
  QImage Shown() { return Form().ImgView321->Image(); }
  // The grab is the viewport as drawn, outline included. It is converted to RGB32 so that pixel()
  // values compare directly with qRgb values.
  QImage ViewShot() { return Viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // The choice is queued before Save is clicked, since the fake save dialog hands out the front of
  // saves. The filter is an index into the save filter list, so 0 is BMP, 1 is JPEG and 2 is PNG.
  std::string Saved(const char* name, int filter) {
    const std::string path = dir_.File(name);
    dialogs_.saves.push_back(PictureSaveChoice{path, filter});
    return path;
  }

  test::TempDir dir_;
  test::FakeToolDialogs dialogs_;
  std::string picture_;
  std::optional<test::RgbaImage> source_;
  std::unique_ptr<TCropImageForm> form_;
};

// The form is expected centred on the primary screen; on a 1920 x 1080 desktop that puts it at
// ((1920 - 600) / 2, (1080 - 450) / 2) = (660, 315). The panel's right edge at 600 - 3 - 1 = 596
// leaves a 3-pixel margin.
TEST_F(CropTool, WindowPanelAndCaption) {
  TCropImageForm& form = Form();
  EXPECT_EQ(form.size(), QSize(600, 450));
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form.isModal());
  const QRect desktop = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(form.pos(), QPoint((desktop.width() - 600) / 2, (desktop.height() - 450) / 2));
  EXPECT_EQ(form.Panel()->width(), 118);
  EXPECT_EQ(form.Panel()->geometry().right(), 600 - 3 - 1);
  QStringList buttons;
  std::vector<QPushButton*> list;
  for (const char* name : {"XiButton_Open", "XiButton_Undo", "XiButton_Crop", "XiButton_Save", "XiButton_Exit"}) {
    QPushButton* b = form.Button(name);
    ASSERT_NE(b, nullptr) << name;
    buttons << b->text();
    if (!list.empty()) {
      EXPECT_GT(b->y(), list.back()->y()) << name;
    }
    list.push_back(b);
  }
  EXPECT_EQ(buttons.join(","), "&Open,&Undo,&Crop,&Save,&Exit");
  QWidget* foot = form.Panel()->findChild<QWidget*>("Label_Product");
  ASSERT_NE(foot, nullptr);
  EXPECT_GT(foot->y(), list.back()->geometry().bottom());
  EXPECT_EQ(form.Caption()->height(), 29);
  EXPECT_EQ(form.Caption()->CloseButton()->toolTip(), "Close");
  // The window's mask leaves out its top-left pixel.
  EXPECT_FALSE(form.mask().contains(QPoint(0, 0)));
  EXPECT_EQ(form.ImgView321->Scale(), 1);
  EXPECT_EQ(Viewport()->cursor(), CropCursorShape(CropCursor::Crosshair));
  // Escape does not close the tool.
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
  form.Button("XiButton_Exit")->click();
  EXPECT_FALSE(form.isVisible());
}

// The checkerboard is addressed in view coordinates, not picture coordinates. Pixels left of the
// picture and at the far corner therefore match CheckerboardPixel of their own view position, both
// before and after a picture is opened.
TEST_F(CropTool, CheckerboardFromTheViewsTopLeftAroundThePicture) {
  Form();
  const QImage empty = ViewShot();
  ASSERT_FALSE(empty.isNull());
  for (int y = 0; y < empty.height(); ++y)
    for (int x = 0; x < empty.width(); ++x) ASSERT_EQ(empty.pixel(x, y), CheckerboardPixel(x, y)) << x << "," << y;
  Open(picture_);
  const QImage shot = ViewShot();
  const QRect picture = Form().ImgView321->PictureRect();
  EXPECT_EQ(picture.size(), QSize(200, 150));
  // Centred, one view pixel per picture pixel.
  EXPECT_EQ(picture.center(), QRect(QPoint(0, 0), Viewport()->size()).center());
  for (QPoint p :
       {QPoint(0, 0), QPoint(picture.left() - 1, picture.top()), QPoint(shot.width() - 1, shot.height() - 1)})
    EXPECT_EQ(shot.pixel(p), CheckerboardPixel(p.x(), p.y())) << p.x() << "," << p.y();
  ASSERT_TRUE(source_);
  for (QPoint p : {QPoint(0, 0), QPoint(199, 149), QPoint(5, 8), QPoint(120, 40)})
    EXPECT_EQ(shot.pixel(picture.topLeft() + p), Rgb(*source_, p.x(), p.y())) << p.x() << "," << p.y();
}

// Every registered extension must appear in the open filter, and the filter string must begin with
// "All (". Clicking Open with nothing queued is a cancel and must leave the 200 x 150 picture in
// place.
TEST_F(CropTool, OpenStartsInPhotosListsEveryFormatAndCancelChangesNothing) {
  Open(picture_);
  ASSERT_EQ(dialogs_.openFolders.size(), 1u);
  EXPECT_EQ(dialogs_.openFolders[0], dir_.File("photos"));
  for (const PictureRegistry::Entry& e : PictureRegistry::Instance().Entries())
    EXPECT_NE(dialogs_.openFilters[0].find("*." + e.extension), std::string::npos) << e.extension;
  EXPECT_EQ(dialogs_.openFilters[0].rfind("All (", 0), 0u) << dialogs_.openFilters[0];
  EXPECT_EQ(Shown().size(), QSize(200, 150));
  Form().Button("XiButton_Open")->click();  // nothing queued: a cancel
  EXPECT_EQ(Shown().size(), QSize(200, 150));
  EXPECT_TRUE(dialogs_.questions.empty());
  // A file that cannot be read: an empty picture, no message.
  Open(dir_.Write("broken.png", "not a picture"));
  EXPECT_TRUE(Shown().isNull());
  EXPECT_TRUE(Form().State().Picture().Empty());
  EXPECT_TRUE(dialogs_.messages.empty());
  // Without a picture the mouse, Crop, Undo and Save do nothing.
  Drag(10, 10, 50, 50);
  Form().Button("XiButton_Crop")->click();
  Form().Button("XiButton_Undo")->click();
  Form().Button("XiButton_Save")->click();
  EXPECT_FALSE(Form().State().Selection().Shown().has_value());
  EXPECT_TRUE(dialogs_.saveFilters.empty());
}

// The selection is (40, 30, 120, 100). Its handle bands are 5 pixels wide and start one pixel
// outside it: 35..39 on the left and 121..125 on the right. So x = 36 and x = 123 fall in the
// bands, and (10, 140) falls outside everything.
TEST_F(CropTool, HoverCursorsFollowTheHandleTable) {
  Open(picture_);
  Drag(40, 30, 120, 100);
  ASSERT_EQ(Selection(), MakeRect(40, 30, 120, 100));
  const std::pair<QPoint, CropCursor> hovers[] = {
      {{80, 60}, CropCursor::FrameArrow},
      {{123, 103}, CropCursor::SizeTopLeftBottomRight},
      {{36, 103}, CropCursor::SizeTopRightBottomLeft},
      {{36, 26}, CropCursor::SizeTopLeftBottomRight},
      {{123, 26}, CropCursor::SizeTopRightBottomLeft},
      {{80, 103}, CropCursor::SizeVertical},
      {{80, 26}, CropCursor::SizeVertical},
      {{36, 60}, CropCursor::SizeHorizontal},
      {{123, 60}, CropCursor::SizeHorizontal},
      {{10, 140}, CropCursor::Crosshair},
  };
  for (auto [p, cursor] : hovers) {
    MoveTo(p.x(), p.y());
    EXPECT_EQ(Viewport()->cursor(), CropCursorShape(cursor)) << p.x() << "," << p.y();
    EXPECT_EQ(Form().State().Selection().Cursor(), cursor) << p.x() << "," << p.y();
  }
  // The program's three cursors are drawn pictures, each its own; the others the system's.
  const QCursor& cross = CropCursorShape(CropCursor::Crosshair);
  const QCursor& frame = CropCursorShape(CropCursor::FrameArrow);
  const QCursor& arrow = CropCursorShape(CropCursor::MoveArrow);
  for (const QCursor* c : {&cross, &frame, &arrow}) {
    EXPECT_EQ(c->shape(), Qt::BitmapCursor);
    EXPECT_FALSE(c->pixmap().isNull());
  }
  EXPECT_NE(cross.pixmap().toImage(), frame.pixmap().toImage());
  EXPECT_NE(frame.pixmap().toImage(), arrow.pixmap().toImage());
  // The crosshair's hot spot is at its centre, (15, 15), and the move arrow's is near its tip.
  EXPECT_EQ(cross.hotSpot(), QPoint(15, 15));
  EXPECT_EQ(arrow.hotSpot(), QPoint(1, 1));
  EXPECT_EQ(CropCursorShape(CropCursor::SizeTopLeftBottomRight).shape(), Qt::SizeFDiagCursor);
  EXPECT_EQ(CropCursorShape(CropCursor::SizeTopRightBottomLeft).shape(), Qt::SizeBDiagCursor);
  EXPECT_EQ(CropCursorShape(CropCursor::SizeVertical).shape(), Qt::SizeVerCursor);
  EXPECT_EQ(CropCursorShape(CropCursor::SizeHorizontal).shape(), Qt::SizeHorCursor);
}

// After the click removes the first selection, (60, 50, 100, 80) is dragged by (-120, -130) and
// stops at (1, 1) keeping its 40 x 30 size. (60, 50) then lies outside (1, 1, 41, 31) and its
// bands, so that press starts a new selection. Later x = 56 lies in the left band 55..59 of a
// selection whose left is 60.
TEST_F(CropTool, MouseGesturesOnTheView) {
  Open(picture_);
  // From inside the left edge past the right edge: 1 .. W - 1.
  Drag(0, 20, 260, 90);
  EXPECT_EQ(Selection(), MakeRect(1, 20, 199, 90));
  // A click inside removes it.
  MoveTo(100, 50);
  Press(100, 50);
  Release(100, 50);
  EXPECT_FALSE(Form().State().Selection().Shown().has_value());
  EXPECT_FALSE(Form().ImgView321->Frame().has_value());
  EXPECT_EQ(Viewport()->cursor(), CropCursorShape(CropCursor::Crosshair));
  // Moved into the top-left corner it stops at (1, 1) with its size.
  Drag(60, 50, 100, 80);
  ASSERT_EQ(Selection(), MakeRect(60, 50, 100, 80));
  Drag(70, 60, -50, -70);
  EXPECT_EQ(Selection(), MakeRect(1, 1, 41, 31));
  // A press outside it and its bands starts a new one.
  Drag(60, 50, 100, 80);
  EXPECT_EQ(Selection(), MakeRect(60, 50, 100, 80));
  // The left-edge handle dragged past the right edge: in order at the release.
  Drag(56, 60, 130, 60);
  EXPECT_EQ(Selection(), MakeRect(100, 50, 130, 80));
  EXPECT_EQ(Form().ImgView321->Frame(), MakeRect(100, 50, 130, 80));
  // The right button does nothing.
  QTest::mousePress(Viewport(), Qt::RightButton, Qt::NoModifier, At(150, 120));
  QTest::mouseRelease(Viewport(), Qt::RightButton, Qt::NoModifier, At(150, 120));
  EXPECT_EQ(Selection(), MakeRect(100, 50, 130, 80));
}

// The selection moves on key release only; a press alone leaves it. Right once and Down twice take
// (40, 30, 60, 50) to (41, 32, 61, 52). Fifty Ups would move the top to 31 - 50, but it stops at 1
// and the height of 20 is kept, giving (40, 1, 60, 21).
TEST_F(CropTool, ArrowKeysMoveTheSelectionOnRelease) {
  Open(picture_);
  Drag(40, 30, 60, 50);
  MoveTo(45, 35);
  QTest::keyPress(&Form(), Qt::Key_Right);
  EXPECT_EQ(Selection(), MakeRect(40, 30, 60, 50)) << "moves on release only";
  QTest::keyRelease(&Form(), Qt::Key_Right);
  QTest::keyRelease(&Form(), Qt::Key_Down);
  QTest::keyRelease(&Form(), Qt::Key_Down);
  EXPECT_EQ(Selection(), MakeRect(41, 32, 61, 52));
  QTest::keyRelease(&Form(), Qt::Key_Left);
  QTest::keyRelease(&Form(), Qt::Key_Up);
  EXPECT_EQ(Selection(), MakeRect(40, 31, 60, 51));
  EXPECT_EQ(Form().ImgView321->Frame(), MakeRect(40, 31, 60, 51));
  for (int i = 0; i < 50; ++i) QTest::keyRelease(&Form(), Qt::Key_Up);
  EXPECT_EQ(Selection(), MakeRect(40, 1, 60, 21));
}

// In either auto-repeat form, a key held for 20 repeats moves the selection one pixel only. Two
// passes take the left from 40 to 42, and the lone repeated release of Down must leave that
// unchanged.
TEST_F(CropTool, AHeldArrowKeyMovesOnePixelWhenLetGo) {
  Open(picture_);
  Drag(40, 30, 60, 50);
  MoveTo(45, 35);
  for (auto form : {test::AutoRepeat::ReleasePressPairs, test::AutoRepeat::PressesOnly}) {
    const Rect before = Selection();
    test::SendHeldKey(&Form(), Qt::Key_Right, 20, form);
    EXPECT_EQ(Selection(), MakeRect(before.Left + 1, before.Top, before.Right + 1, before.Bottom));
  }
  // An auto-repeated release alone moves nothing.
  test::SendKey(&Form(), QEvent::KeyRelease, Qt::Key_Down, true);
  EXPECT_EQ(Selection(), MakeRect(42, 30, 62, 50));
}

// Right = 120 and Bottom = 100 lie just past the selection, so its last column is 119 and its last
// row is 99. The outline therefore inverts columns 39..41 and 118..120, and rows 29..31 and
// 98..100. Column 121 and row 101 are left as they are.
TEST_F(CropTool, TheFrameIsOnScreenOnlyAndASaveHasNoFramePixels) {
  Open(picture_);
  ASSERT_TRUE(source_);
  Drag(40, 30, 120, 100);
  const QImage shot = ViewShot();
  const QPoint o = Form().ImgView321->PictureRect().topLeft();
  // The outline inverts the pixels one pixel either side of the selection's edge columns
  // and rows; inside and outside it the picture shows as it is.
  const std::pair<QPoint, bool> pixels[] = {
      {{39, 60}, true},   {{40, 60}, true},  {{41, 60}, true},   {{42, 60}, false}, {{38, 60}, false},
      {{118, 60}, true},  {{120, 60}, true}, {{121, 60}, false}, {{80, 29}, true},  {{80, 100}, true},
      {{80, 101}, false}, {{80, 65}, false}, {{39, 29}, true},
  };
  for (auto [p, inverted] : pixels) {
    // XOR with 0xFFFFFF flips each of the three colour bytes. The & 0xFFFFFF mask drops the top
    // byte of both values.
    const QRgb want = Rgb(*source_, p.x(), p.y()) ^ (inverted ? 0xFFFFFFu : 0u);
    EXPECT_EQ(shot.pixel(o + p) & 0xFFFFFF, want & 0xFFFFFF) << p.x() << "," << p.y();
  }
  // The picture the view holds is unchanged; the outline exists only in what the viewport draws.
  EXPECT_EQ(Shown().pixel(40, 60), Rgb(*source_, 40, 60));

  // Filter 2 is PNG, which keeps every pixel, so the saved file must match the source exactly.
  // That shows no outline pixels reach the file.
  const std::string out = Saved("shown.png", 2);
  Form().Button("XiButton_Save")->click();
  ASSERT_EQ(dialogs_.saveFilters.size(), 1u);
  EXPECT_EQ(dialogs_.saveFilters[0],
            "Window Bitmap (*.bmp);;JPEG Image (*.jpg *.jpeg);;PNG Image (*.png);;GIF Image (*.gif)");
  const std::optional<test::RgbaImage> saved = test::MagickDecode(out);
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->width, 200);
  ASSERT_EQ(saved->height, 150);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(Rgb(*saved, x, y), Rgb(*source_, x, y)) << x << "," << y;
  EXPECT_TRUE(Form().State().Selection().Shown().has_value()) << "the selection stays";
}

// A Crop with no selection changes neither the picture nor the change flag. Cropping to (40, 30,
// 120, 100) gives 80 x 70, and pixel (x, y) of the result is source pixel (x + 40, y + 30). Saving
// clears the change flag.
TEST_F(CropTool, CropCropUndoAndSavingTheCropChecked) {
  Open(picture_);
  ASSERT_TRUE(source_);
  Form().Button("XiButton_Crop")->click();  // no selection: nothing
  EXPECT_EQ(Shown().size(), QSize(200, 150));
  EXPECT_FALSE(Form().State().Modified());

  Drag(40, 30, 120, 100);
  Form().Button("XiButton_Crop")->click();
  EXPECT_EQ(Shown().size(), QSize(80, 70));
  EXPECT_TRUE(Form().State().Modified());
  EXPECT_FALSE(Form().ImgView321->Frame().has_value());
  const std::string bmp = Saved("crop.bmp", 0);
  Form().Button("XiButton_Save")->click();
  EXPECT_FALSE(Form().State().Modified());
  const std::optional<test::RgbaImage> saved = test::MagickDecode(bmp);
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->width, 80);
  ASSERT_EQ(saved->height, 70);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 80; ++x) ASSERT_EQ(Rgb(*saved, x, y), Rgb(*source_, x + 40, y + 30)) << x << "," << y;

  // This crop is taken from the cropped picture, so its (0, 0) is source (40 + 10, 30 + 10) = (50,
  // 40). A single Undo after the two crops is expected to give back the 200 x 150 picture as
  // opened, with the change flag clear.
  Drag(10, 10, 30, 40);
  Form().CropClick();
  EXPECT_EQ(Shown().size(), QSize(20, 30));
  EXPECT_EQ(Shown().pixel(0, 0), Rgb(*source_, 50, 40));
  Form().Button("XiButton_Undo")->click();
  EXPECT_EQ(Shown().size(), QSize(200, 150));
  EXPECT_EQ(Shown().pixel(120, 40), Rgb(*source_, 120, 40));
  EXPECT_FALSE(Form().State().Modified());

  // The JPEG filter under "a.JPG" writes a.JPG.jpg; a cancelled dialog writes nothing.
  Form().SaveClick();
  // With no save choice queued the dialog cancels, so the folder still holds only the two earlier
  // files.
  EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"crop.bmp", "scene.png"}));
  Saved("a.JPG", 1);
  Form().SaveClick();
  EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"a.JPG.jpg", "crop.bmp", "scene.png"}));
}

// Each close on a changed picture asks once and takes the next queued answer. The answers here are
// Cancel, Yes with the dialog cancelled, Yes with a failing save, Yes with a written file, and No.
// That is five questions in all, which the final count checks.
TEST_F(CropTool, TheCloseQuestionsThreeAnswers) {
  Open(picture_);
  Form().Button("XiButton_Exit")->click();  // no change: no question
  EXPECT_FALSE(Form().isVisible());
  EXPECT_TRUE(dialogs_.questions.empty());

  Form().show();
  Drag(40, 30, 120, 100);
  Form().CropClick();
  dialogs_.answers = {ChangeAnswer::Cancel};
  Form().close();
  EXPECT_TRUE(Form().isVisible());
  EXPECT_EQ(Shown().size(), QSize(80, 70));
  ASSERT_EQ(dialogs_.questions.size(), 1u);
  EXPECT_EQ(dialogs_.questions[0], "The image is changed, would you want to save it ?");

  // Yes with the save dialog cancelled, or a save that fails: the tool stays with its change.
  dialogs_.answers = {ChangeAnswer::Yes};
  Form().Caption()->CloseButton()->click();
  EXPECT_TRUE(Form().isVisible());
  EXPECT_TRUE(Form().State().Modified());
  dialogs_.answers = {ChangeAnswer::Yes};
  // The folder does not exist, so the save fails. One message is shown and the tool stays open
  // with its change.
  dialogs_.saves.push_back(PictureSaveChoice{dir_.File("missing/folder/x.png"), 2});
  Form().close();
  EXPECT_TRUE(Form().isVisible());
  EXPECT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(Form().State().Modified());

  // Yes and a written file: closed.
  dialogs_.answers = {ChangeAnswer::Yes};
  const std::string kept = Saved("kept.png", 2);
  Form().close();
  EXPECT_FALSE(Form().isVisible());
  const std::optional<test::RgbaImage> saved = test::MagickDecode(kept);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width, 80);

  // No: closed, nothing written.
  Form().show();
  Drag(5, 5, 30, 30);
  Form().CropClick();
  dialogs_.answers = {ChangeAnswer::No};
  Form().close();
  EXPECT_FALSE(Form().isVisible());
  EXPECT_EQ(dialogs_.questions.size(), 5u);
}

// With Cancel no open dialog runs, so openFolders stays at one and the cropped 80 x 70 picture
// remains. The path left queued is cleared so the next open draws only its own.
TEST_F(CropTool, OpeningOverAChangeAsksFirst) {
  Open(picture_);
  Drag(40, 30, 120, 100);
  Form().CropClick();
  dialogs_.answers = {ChangeAnswer::Cancel};
  Open(picture_);
  EXPECT_EQ(dialogs_.openFolders.size(), 1u) << "no open dialog after Cancel";
  EXPECT_EQ(Shown().size(), QSize(80, 70));
  dialogs_.openPaths.clear();

  // With No the dialog runs and the picture is reopened, so openFolders reaches two and the change
  // flag is cleared. Two questions have been asked in all.
  dialogs_.answers = {ChangeAnswer::No};
  Open(picture_);
  EXPECT_EQ(dialogs_.openFolders.size(), 2u);
  EXPECT_EQ(Shown().size(), QSize(200, 150));
  EXPECT_FALSE(Form().State().Modified()) << "a successful open clears the change";
  EXPECT_EQ(dialogs_.questions.size(), 2u);
}

// Maximised, the form fills the screen's available geometry, and the view takes what the panel and
// the two 3-pixel margins leave. At the normal width that is 600 - 3 - 118 - 3 = 476. The picture
// stays centred in the viewport, and a second click on the max button restores the earlier
// geometry.
TEST_F(CropTool, MaximiseFillsTheWorkAreaAndRestoreGoesBack) {
  TCropImageForm& form = Form();
  Open(picture_);
  const QRect before = form.geometry();
  form.Caption()->MaxButton()->click();
  const QRect work = form.screen()->availableGeometry();
  EXPECT_EQ(form.geometry(), work);
  EXPECT_EQ(form.Caption()->MaxButton()->toolTip(), "Restore");
  EXPECT_EQ(form.Panel()->geometry().right(), work.width() - 3 - 1);
  EXPECT_EQ(form.ImgView321->width(), work.width() - 3 - 118 - 3);
  EXPECT_EQ(form.ImgView321->PictureRect().center(), QRect(QPoint(0, 0), Viewport()->size()).center());
  form.Caption()->MaxButton()->click();
  EXPECT_EQ(form.geometry(), before);
  EXPECT_EQ(form.Caption()->MaxButton()->toolTip(), "Maximize");
  EXPECT_EQ(form.ImgView321->width(), 600 - 3 - 118 - 3);
}

}  // namespace
}  // namespace vexlo
