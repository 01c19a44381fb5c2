// The crop and resize tools under a real X server with a window manager (Xvfb and
// openbox, started here): each opened from the Tools menu with the pointer, a PNG and a
// PSD made by ImageMagick opened, a selection dragged, moved by arrow keys typed and held
// and cropped, a size typed and applied, both saved, with screenshots of both tools kept
// and checked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "app/common/key_auto_repeat.h"
#include "app/dialogs/tip_form.h"
#include "app/library/image_form.h"
#include "app/mainwindow/main_form.h"
#include "app/shown_main_form.h"
#include "app/tools/crop_image_form.h"
#include "app/tools/resize_image_form.h"
#include "app/tools/selection_frame.h"
#include "app/xcb_program.h"
#include "app/xcb_tools.h"
#include "fake_tool_dialogs.h"
#include "rect_print.h"
#include "support/magick_decode.h"

namespace vexlo {
namespace {

using test::At;
using test::WaitFor;
using test::Xdotool;

// Keeps a screenshot in the test's folder, and in $VEXLO_KEEP_SCREENSHOT_DIR when set.
void Keep(const QImage& image, const test::TempDir& dir, const char* name) {
  image.save(QString::fromStdString(dir.File(name)));
  if (const char* keep = getenv("VEXLO_KEEP_SCREENSHOT_DIR")) image.save(QString(keep) + "/" + name);
}

QImage Shot(QWidget& w) { return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32); }

QRgb Rgb(const test::RgbaImage& image, int x, int y) {
  const uint8_t* p = image.At(x, y);
  return qRgb(p[0], p[1], p[2]);
}

void Click(const QWidget* w) { Xdotool(At(w, w->rect().center()) + " sleep 0.1 click 1"); }

// Opens Tools > item with the pointer; body runs once the tool is the active modal window.
template <typename Tool>
void RunFromToolsMenu(TVexlo_MainForm& form, QAction* item, const std::function<void(Tool&)>& body) {
  bool ran = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* tool = dynamic_cast<Tool*>(QApplication::activeModalWidget());
    if (ran || !tool) return;
    ran = true;
    watch.stop();
    body(*tool);
    if (tool->isVisible()) tool->close();
  });
  watch.start(20);
  QMenuBar* bar = form.Ui().TBXToolbar1;
  QAction* tools = nullptr;
  for (QAction* a : bar->actions())
    if (a->text() == "&Tools") tools = a;
  ASSERT_NE(tools, nullptr);
  // A loaded server can lose the first click while openbox still settles the window.
  QMenu* menu = tools->menu();
  bool shown = false;
  for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
    Xdotool("windowactivate --sync " + test::Id(form) + At(bar, bar->actionGeometry(tools).center()) +
            " sleep 0.1 click 1");
    shown = WaitFor([&] { return menu->isVisible(); }, 4000);
  }
  ASSERT_TRUE(shown);
  Xdotool(At(menu, menu->actionGeometry(item).center()) + " sleep 0.1 click 1");
  EXPECT_TRUE(WaitFor([&] { return ran && QApplication::activeModalWidget() == nullptr; }));
}

void InCropTool(TCropImageForm& tool, TVexlo_MainForm& form, test::FakeToolDialogs& dialogs, const std::string& png,
                const test::TempDir& dir) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
  EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &tool; }));
  EXPECT_TRUE(WaitFor([&] { return test::WmState(form) == "Iconic"; })) << test::WmState(form);
  const QSize screen = tool.screen()->size();
  EXPECT_EQ(test::ScreenPos(tool), QPoint((screen.width() - 600) / 2, (screen.height() - 450) / 2));

  dialogs.openPaths.push_back(png);
  Click(tool.Button("XiButton_Open"));
  ASSERT_TRUE(WaitFor([&] { return tool.State().Picture().Width() == 300; }));
  const std::optional<test::RgbaImage> source = test::MagickDecode(png);
  ASSERT_TRUE(source);

  // A selection dragged with the pointer from (60, 40) to (180, 150) of the picture.
  QWidget* view = tool.ImgView321->viewport();
  const QPoint o = tool.ImgView321->PictureRect().topLeft();
  Xdotool(At(view, o + QPoint(60, 40)) + " sleep 0.1 mousedown 1" + At(view, o + QPoint(120, 90)) + " sleep 0.1" +
          At(view, o + QPoint(180, 150)) + " sleep 0.1 mouseup 1");
  EXPECT_EQ(tool.State().Selection().Selection(), MakeRect(60, 40, 180, 150))
      << testing::PrintToString(tool.State().Selection().Selection());
  Xdotool(At(view, o + QPoint(100, 100)));
  EXPECT_TRUE(WaitFor([&] { return tool.State().Selection().Cursor() == CropCursor::FrameArrow; }));
  // The arrow keys move it on release.
  Xdotool("key Right key Right key Down");
  EXPECT_EQ(tool.State().Selection().Selection(), MakeRect(62, 41, 182, 151));
  // A held arrow key moves it one pixel when it is let go, however often it repeated.
  EXPECT_TRUE(test::HoldKey(&tool, "Right", Qt::Key_Right, 8, [&] {
    EXPECT_EQ(tool.State().Selection().Selection(), MakeRect(62, 41, 182, 151)) << "moved while held";
  }));
  EXPECT_EQ(tool.State().Selection().Selection(), MakeRect(63, 41, 183, 151));
  Xdotool("key Left");
  EXPECT_EQ(tool.State().Selection().Selection(), MakeRect(62, 41, 182, 151));

  const QImage withFrame = test::SettledGrab("the crop tool", [&] { return Shot(tool); });
  Keep(withFrame, dir, "crop_tool.png");
  ASSERT_EQ(withFrame.size(), QSize(600, 450));
  const QPoint view0 = view->mapTo(&tool, QPoint(0, 0));
  // The checkerboard around the picture, the picture, and the frame inverting it.
  EXPECT_EQ(withFrame.pixel(view0 + QPoint(2, 2)), CheckerboardPixel(2, 2));
  EXPECT_EQ(withFrame.pixel(view0 + QPoint(12, 3)), CheckerboardPixel(12, 3));
  for (auto [p, inverted] : {std::pair{QPoint(10, 10), false}, std::pair{QPoint(62, 90), true},
                             std::pair{QPoint(100, 151), true}, std::pair{QPoint(100, 100), false}}) {
    const QRgb want = Rgb(*source, p.x(), p.y()) ^ (inverted ? 0xFFFFFFu : 0u);
    EXPECT_EQ(withFrame.pixel(view0 + o + p) & 0xFFFFFF, want & 0xFFFFFF) << p.x() << "," << p.y();
  }
  // The panel: light, its buttons, the grey caption at its foot.
  EXPECT_GT(qGray(withFrame.pixel(590, 40)), 200);
  EXPECT_LT(qGray(withFrame.pixel(300, 12)), 100);

  Click(tool.Button("XiButton_Crop"));
  EXPECT_EQ(tool.ImgView321->Image().size(), QSize(120, 110));
  const std::string out = dir.File("cropped.png");
  dialogs.saves.push_back(PictureSaveChoice{out, 2});
  Click(tool.Button("XiButton_Save"));
  const std::optional<test::RgbaImage> saved = test::MagickDecode(out);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width, 120);
  EXPECT_EQ(saved->height, 110);
  EXPECT_EQ(Rgb(*saved, 0, 0), Rgb(*source, 62, 41));
  EXPECT_EQ(Rgb(*saved, 119, 109), Rgb(*source, 181, 150));
  Keep(Shot(tool), dir, "crop_tool_cropped.png");
  Click(tool.Button("XiButton_Exit"));
  EXPECT_TRUE(WaitFor([&] { return !tool.isVisible(); }));
  EXPECT_TRUE(dialogs.questions.empty());
}

void InResizeTool(TResizeImageForm& tool, TVexlo_MainForm& form, test::FakeToolDialogs& dialogs, const std::string& psd,
                  const test::TempDir& dir) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
  EXPECT_TRUE(WaitFor([&] { return test::WmState(form) == "Iconic"; })) << test::WmState(form);
  dialogs.openPaths.push_back(psd);
  Click(tool.Button("XiButton_Open"));
  ASSERT_TRUE(WaitFor([&] { return tool.State().Picture().Width() == 240; }));
  EXPECT_EQ(tool.FlatSpinEditInteger_Height->value(), 160);
  // A width typed into its field; Constrain gives the height.
  Xdotool(At(tool.FlatSpinEditInteger_Width, tool.FlatSpinEditInteger_Width->rect().center()) +
          " sleep 0.1 click 1 key ctrl+a type 120");
  EXPECT_TRUE(WaitFor([&] { return tool.FlatSpinEditInteger_Width->value() == 120; }));
  EXPECT_EQ(tool.FlatSpinEditInteger_Height->value(), 80);
  Click(tool.Button("XiButton_Size"));
  ASSERT_EQ(tool.ImgView321->Image().size(), QSize(120, 80));
  const QImage shot = test::SettledGrab("the resize tool", [&] { return Shot(tool); });
  Keep(shot, dir, "resize_tool.png");
  ASSERT_EQ(shot.size(), QSize(600, 450));
  const QPoint o = tool.ImgView321->viewport()->mapTo(&tool, tool.ImgView321->PictureRect().topLeft());
  for (QPoint p : {QPoint(0, 0), QPoint(60, 40), QPoint(119, 79)})
    EXPECT_EQ(shot.pixel(o + p), tool.ImgView321->Image().pixel(p)) << p.x() << "," << p.y();

  const std::string out = dir.File("resized.jpg");
  dialogs.saves.push_back(PictureSaveChoice{out, 1});
  Click(tool.Button("XiButton_Save"));
  const std::optional<test::RgbaImage> saved = test::MagickDecode(out);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width, 120);
  EXPECT_EQ(saved->height, 80);
  Click(tool.Button("XiButton_Exit"));
  EXPECT_TRUE(WaitFor([&] { return !tool.isVisible(); }));
}

TEST(XvfbTools, CropAndResizeFromTheToolsMenuAsAUserMeetsThem) {
  test::ManagedXcbProgram managed;
  ASSERT_EQ(managed.Problem(), "");
  // The X connection as the program's start-up (RunApplication) leaves it.
  ASSERT_TRUE(UseDetectableAutoRepeat());
  test::XcbProgram& program = managed.Program();
  test::RegisterPictureFormats();
  const test::TempDir& dir = program.dir;
  const std::string png = test::MagickPicture(dir, "scene.png", 300, 200);
  const std::string psd = test::MagickPicture(dir, "layers.psd", 240, 160);
  test::FakeToolDialogs dialogs;
  program.services.tools = dialogs.Services(program.LaterStart());
  TImageForm library;
  TTipForm tip;
  const std::unique_ptr<TVexlo_MainForm> shown = test::ShowMainForm(program.services, library, tip);
  TVexlo_MainForm& form = *shown;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &form; }));
  ASSERT_TRUE(WaitFor([&] { return test::WmActive(form); }));

  RunFromToolsMenu<TCropImageForm>(form, form.Ui().TBXItem_CropTool,
                                   [&](TCropImageForm& tool) { InCropTool(tool, form, dialogs, png, dir); });
  EXPECT_TRUE(WaitFor([&] { return test::WmState(form) == "Normal"; })) << test::WmState(form);
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &form; }));
  ASSERT_TRUE(WaitFor([&] { return test::WmActive(form); }));
  RunFromToolsMenu<TResizeImageForm>(form, form.Ui().TBXItem_ResizeTool,
                                     [&](TResizeImageForm& tool) { InResizeTool(tool, form, dialogs, psd, dir); });
  EXPECT_TRUE(WaitFor([&] { return test::WmState(form) == "Normal"; })) << test::WmState(form);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(program.messages.isEmpty()) << program.messages.join(";").toStdString();
  form.close();
}

}  // namespace
}  // namespace vexlo
