#include <gtest/gtest.h>

#include <QDrag>
#include <QImage>
#include <QMimeData>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>
#include <QTest>
#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/common/minimize_application.h"
#include "app/mainwindow/main_form.h"
#include "app/playback/surface_capture.h"
#include "app/common/window_messages.h"
#include "app/dialogs/tip_form.h"
#include "app/library/image_form.h"
#include "app/playback/mpeg2_lib.h"
#include "app/qt_app.h"
#include "app/shown_main_form.h"
#include "app/stub_video.h"
#include "support/file_io.h"
#include "support/fixture_path.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

namespace vexlo {
namespace {

const std::string kStubFull = std::string(VEXLO_STUB_DIR) + "/stub_full";

// A stub video of 64 x 48 frames, `frames` of them, in a file of `bytes` bytes.
std::string MakeStubVideo(const test::TempDir& dir, const std::string& name, int frames, int64_t bytes) {
  return dir.Write(name, test::StubVideo(64, 48, frames, static_cast<size_t>(bytes)));
}

class MainForm : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    services_.openFileDialog = [this](const QString& filter) {
      filters_.push_back(filter);
      return nextFile_;
    };
    services_.showMessage = [this](const QString& text) { messages_.push_back(text); };
    services_.openUrl = [this](const QUrl& url) { urls_.push_back(url); };
    // Every read moves the clock on by one millisecond.
    services_.clock = [this] { return now_.fetch_add(1); };
    services_.decoderFolder = kStubFull;
    services_.settingsPath = dir_.File("options.dat");
    services_.displayDepth = 32;
  }
  void TearDown() override {
    form_.reset();
    FrameBlitter = &RGBFrameBlitter;
  }
  TVexlo_MainForm& Form() {
    if (!form_) form_ = test::ShowMainForm(services_, library_, tip_);
    return *form_;
  }
  void Open(const std::string& path) {
    nextFile_ = QString::fromStdString(path);
    Form().Playback().OpenVideo();
  }
  // Serves the play thread until it ends by itself.
  void PlayToEnd() {
    auto& p = Form().Playback();
    for (int i = 0; i < 100000 && p.Playing(); ++i)
      if (p.PlayerThread() && p.PlayerThread()->WaitForStatus(std::chrono::milliseconds(5)))
        p.PlayerThread()->ServeStatus();
  }
  void ServeFrames(int n) {
    auto& p = Form().Playback();
    for (int served = 0; served < n && p.Playing();)
      if (p.PlayerThread()->WaitForStatus(std::chrono::milliseconds(100)) && p.PlayerThread()->ServeStatus())
        ++served;
  }
  QImage PanelImage() { return Form().Ui().DirectDrawPanel_Player->grab().toImage(); }

  struct AppFirst {
    AppFirst() { test::App(); }
  } appFirst_;  // the widgets below need the application
  test::TempDir dir_;
  MainFormServices services_;
  std::atomic<uint32_t> now_{0};
  QString nextFile_;
  QStringList filters_, messages_;
  std::vector<QUrl> urls_;
  TImageForm library_;
  TTipForm tip_;
  std::unique_ptr<TVexlo_MainForm> form_;
};

TEST_F(MainForm, LayoutSizesCaptionsAndHiddenItems) {
  auto& ui = Form().Ui();
  EXPECT_EQ(Form().width(), 606);
  EXPECT_EQ(Form().height(), 571);
  EXPECT_EQ(ui.Panel_Main->size(), QSize(600, 478));
  EXPECT_EQ(ui.DIBSlider1->width(), 522);
  EXPECT_EQ(ui.DIBGlyphButton_Min->toolTip(), "Minimiaze");
  EXPECT_EQ(ui.DIBGlyphButton_Close->toolTip(), "Close");
  EXPECT_FALSE(ui.DIBGlyphButton_Max->isVisibleTo(&Form()));
  EXPECT_FALSE(ui.TBXItem_SaveToWBMP->isVisible());
  EXPECT_FALSE(ui.TBXItem_PopupSaveToWBMP->isVisible());
  EXPECT_FALSE(ui.TBXItem_ConfigureTools->isVisible());
  EXPECT_EQ(ui.XiButton_Pause->text(), "Pa&use");
  EXPECT_TRUE(ui.TBXItem_169->isChecked());
  EXPECT_TRUE(ui.TBXItem_24FPS->isChecked());
  EXPECT_TRUE(ui.TBXItem_RGB->isChecked());
  // Nothing takes the keyboard focus from the window, and no action has a shortcut.
  for (QWidget* w : {static_cast<QWidget*>(ui.DIBSlider1), static_cast<QWidget*>(ui.XiButton_Play)})
    EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
  for (QAction* a : Form().findChildren<QAction*>()) EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
  // Before a video the panel is hidden and its surface is 1 x 1 black.
  EXPECT_FALSE(ui.DirectDrawPanel_Player->isVisible());
  auto s = ui.DirectDrawPanel_Player->Offscreen();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Width(), 1);
  EXPECT_EQ(s->Height(), 1);
  // No video: only Open.
  EXPECT_FALSE(ui.XiButton_Play->isEnabled());
  EXPECT_FALSE(ui.XiButton_Save->isEnabled());
  EXPECT_TRUE(ui.XiButton_Open->isEnabled());
}

TEST_F(MainForm, OpenPlayPauseStepSeekStop) {
  Open(MakeStubVideo(dir_, "a.vob", 40, 10240 * 80));
  EXPECT_EQ(filters_.back(), "MPEG2 File (*.vob *.m*);;All Files (*)");
  auto& ui = Form().Ui();
  auto& p = Form().Playback();
  ASSERT_TRUE(p.FileOpen()) << messages_.join(";").toStdString();
  EXPECT_EQ(ui.DIBSlider1->maximum(), 80);
  EXPECT_TRUE(ui.DirectDrawPanel_Player->isVisible());
  EXPECT_TRUE(ui.XiButton_Play->isEnabled());
  EXPECT_FALSE(ui.XiButton_Pause->isEnabled());
  EXPECT_EQ(ui.DirectDrawPanel_Player->Offscreen()->Width(), 64);

  p.StartPlayback();
  EXPECT_FALSE(ui.XiButton_Play->isEnabled());
  EXPECT_TRUE(ui.XiButton_Pause->isEnabled());
  ServeFrames(5);
  // Frames reach the panel: the stub's frames have G = x, R = y, so the grab is not black.
  const QImage shown = PanelImage();
  const QRgb corner = shown.pixel(shown.width() - 1, shown.height() - 1);
  EXPECT_GT(qGreen(corner), 50);
  EXPECT_GT(qRed(corner), 30);

  p.PausePlayback();
  EXPECT_TRUE(p.Paused());
  EXPECT_EQ(p.PlayerThread(), nullptr);
  EXPECT_TRUE(ui.XiButton_Stop->isEnabled());
  // Step: the frame changes (blue = frame number) and the slider follows the position.
  auto blueAt = [&] {
    SurfaceLock lock(*ui.DirectDrawPanel_Player->Offscreen());
    return lock.desc().bits[0];
  };
  const uint8_t before = blueAt();
  const int sliderBefore = ui.DIBSlider1->value();
  ui.XiButton_Frame->click();
  EXPECT_EQ(blueAt(), before + 1);
  EXPECT_GT(ui.DIBSlider1->value(), sliderBefore);
  EXPECT_EQ(ui.DIBSlider1->value(), p.Decoder()->GetPosition() / 10240);

  // Seek: the slider's handler seeks and shows the frame there.
  ui.DIBSlider1->setValue(40);
  EXPECT_EQ(blueAt(), 20);

  p.StopPlayback();
  EXPECT_EQ(ui.DIBSlider1->value(), 0);
  EXPECT_EQ(blueAt(), 0);
  EXPECT_FALSE(ui.XiButton_Stop->isEnabled());
  EXPECT_FALSE(ui.XiButton_Pause->isEnabled());
}

TEST_F(MainForm, PlaybackToTheEndMovesTheSliderAndEnds) {
  Open(MakeStubVideo(dir_, "a.vob", 6, 10240 * 12));
  auto& p = Form().Playback();
  p.StartPlayback();
  PlayToEnd();
  EXPECT_FALSE(p.Playing());
  EXPECT_FALSE(p.Paused());
  EXPECT_EQ(Form().Ui().DIBSlider1->value(), 12);
  EXPECT_TRUE(Form().Ui().XiButton_Play->isEnabled());
  EXPECT_NE(p.PlayerThread(), nullptr);  // kept until the next start
}

// What the panel is given to show, and when by the (fake) millisecond clock: the
// frames in order, each a frame period after the one before.
TEST_F(MainForm, PacingKeepsFramesApart) {
  Open(MakeStubVideo(dir_, "a.vob", 30, 10240 * 30));
  auto& p = Form().Playback();
  TDirectDrawPanel* panel = Form().Ui().DirectDrawPanel_Player;
  Form().Ui().TBXItem_25FPS->trigger();
  struct Shown {
    uint32_t at;
    uint8_t frame;  // the stub's frame number, in the blue byte
  };
  std::vector<Shown> shown;
  QObject guard;
  QObject::connect(panel, &TDirectDrawPanel::framePresented, &guard, [&] {
    SurfaceLock lock(*panel->Offscreen());
    shown.push_back({now_.load(), lock.desc().bits[0]});
  });
  now_ = 1000000;  // a clock well past the first period, as the real timer is
  p.StartPlayback();
  ServeFrames(8);
  p.PausePlayback();
  ASSERT_EQ(shown.size(), 8u);
  // The first frame of a run sets the pace: the second follows at once (pacing starts
  // from the first), each later one 40 ms after the one before on that schedule (the
  // clock moves on by one at each read, so a few ms more at most).
  EXPECT_LT(shown[1].at - shown[0].at, 40u);
  for (size_t i = 1; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shown[i].frame, shown[i - 1].frame + 1);
    if (i >= 2) {
      EXPECT_GE(shown[i].at - shown[0].at, 40u * (i - 1));
      EXPECT_LE(shown[i].at - shown[0].at, 40u * (i - 1) + 5);
    }
  }
}

TEST_F(MainForm, FailedOpenKeepsPlayAndSaveDisabled) {
  Open(MakeStubVideo(dir_, "a.vob", 5, 10240 * 4));
  auto& ui = Form().Ui();
  ASSERT_TRUE(ui.XiButton_Play->isEnabled());
  const std::string missing = dir_.File("missing.vob");
  nextFile_ = QString::fromStdString(missing);
  Form().RunCommand([&] { Form().Playback().OpenVideo(); });
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_EQ(messages_[0].toStdString(), "Unable to open video file: " + missing);
  EXPECT_FALSE(Form().Playback().FileOpen());
  EXPECT_FALSE(ui.XiButton_Play->isEnabled());
  EXPECT_FALSE(ui.XiButton_Save->isEnabled());
  EXPECT_FALSE(ui.XiButton_Frame->isEnabled());

  // A cancelled dialog changes nothing.
  nextFile_.clear();
  Form().Playback().OpenVideo();
  EXPECT_EQ(messages_.size(), 1);
}

TEST_F(MainForm, KeysAndWheel) {
  Open(MakeStubVideo(dir_, "a.vob", 200, 10240 * 400));
  auto& ui = Form().Ui();
  auto& p = Form().Playback();
  // Space with the video stopped does nothing.
  Form().FormKeyDown(Qt::Key_Space, false);
  EXPECT_FALSE(p.Playing());
  ui.DIBSlider1->setValue(100);
  // Left at 29.97 fps moves back 30 units and pauses.
  Form().FormKeyDown(Qt::Key_Left, false);
  EXPECT_EQ(ui.DIBSlider1->value(), 70);
  EXPECT_TRUE(p.Paused());
  Form().FormKeyDown(Qt::Key_Down, false);
  EXPECT_EQ(ui.DIBSlider1->value(), 310);
  Form().FormKeyDown(Qt::Key_Up, false);
  EXPECT_EQ(ui.DIBSlider1->value(), 70);
  Form().FormKeyDown(Qt::Key_Right, false);
  EXPECT_EQ(ui.DIBSlider1->value(), 100);
  // Ctrl+Right steps one frame; the slider follows the decoder's read position.
  Form().FormKeyDown(Qt::Key_Right, true);
  const int stepped = static_cast<int>(p.Decoder()->GetPosition() / 10240);
  EXPECT_GT(stepped, 100);
  EXPECT_EQ(ui.DIBSlider1->value(), stepped);
  // Space resumes after a step, and pauses again.
  Form().FormKeyDown(Qt::Key_Space, false);
  EXPECT_TRUE(p.Playing());
  Form().FormKeyDown(Qt::Key_Space, false);
  EXPECT_FALSE(p.Playing());
  // Ctrl+P plays, Ctrl+P pauses.
  Form().FormKeyDown(Qt::Key_P, true);
  EXPECT_TRUE(p.Playing());
  Form().FormKeyDown(Qt::Key_P, true);
  EXPECT_FALSE(p.Playing());
  // Page Up: the beginning.
  Form().FormKeyDown(Qt::Key_PageUp, false);
  EXPECT_EQ(ui.DIBSlider1->value(), 0);

  ui.DIBSlider1->setValue(100);
  // The wheel towards the user jumps forward, away from the user back; Ctrl+away steps.
  Form().FormMouseWheel(-120, false);
  EXPECT_EQ(ui.DIBSlider1->value(), 130);
  Form().FormMouseWheel(120, false);
  EXPECT_EQ(ui.DIBSlider1->value(), 100);
  Form().FormMouseWheel(120, true);
  EXPECT_EQ(ui.DIBSlider1->value(), stepped);
  // Zero deltas (horizontal scrolling) and part steps do nothing.
  Form().FormMouseWheel(0, false);
  Form().FormMouseWheel(60, false);
  EXPECT_EQ(ui.DIBSlider1->value(), stepped);
  Form().FormMouseWheel(60, false);
  EXPECT_EQ(ui.DIBSlider1->value(), stepped - 30);

  // Keys and the wheel reach the handler through the filter, once each.
  QTest::keyClick(&Form(), Qt::Key_Right);
  EXPECT_EQ(ui.DIBSlider1->value(), stepped);
  QTest::keyClick(&Form(), Qt::Key_Left);
  EXPECT_EQ(ui.DIBSlider1->value(), stepped - 30);
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  wheel.accept();
  QApplication::sendEvent(ui.DIBSlider1, &wheel);
  EXPECT_FALSE(wheel.isAccepted());  // the slider leaves it to the window
  EXPECT_EQ(ui.DIBSlider1->value(), stepped - 30);
  QApplication::sendEvent(&Form(), &wheel);
  EXPECT_EQ(ui.DIBSlider1->value(), stepped);
  // Ctrl+O opens through the dialog.
  const int before = filters_.size();
  nextFile_.clear();
  QTest::keyClick(&Form(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(filters_.size(), before + 1);
}

TEST_F(MainForm, EffectsFrameRatesAndLetterbox) {
  Open(MakeStubVideo(dir_, "a.vob", 10, 10240 * 10));
  auto& ui = Form().Ui();
  ui.TBXItem_Gray->trigger();
  EXPECT_EQ(FrameBlitter.load(), &GrayFrameBlitter);
  ui.XiButton_Frame->click();
  EXPECT_EQ(Form().Playback().Decoder()->PixelFormat(), kPixelFormatLuma);
  {
    SurfaceLock lock(*ui.DirectDrawPanel_Player->Offscreen());
    const uint8_t* px = lock.desc().bits + 5 * lock.desc().pitch + 7 * 4;
    EXPECT_EQ(px[0], px[1]);
    EXPECT_EQ(px[1], px[2]);
  }
  ui.TBXItem_Classic->trigger();
  ui.XiButton_Frame->click();
  EXPECT_EQ(Form().Playback().Decoder()->PixelFormat(), kPixelFormatRgb24);

  const std::pair<QAction*, uint32_t> rates[] = {
      {ui.TBXItem_24FPS, 41}, {ui.TBXItem_25FPS, 40}, {ui.TBXItem_29FPS, 34}, {ui.TBXItem_30FPS, 33}};
  for (auto [action, period] : rates) {
    action->trigger();
    EXPECT_EQ(Form().Playback().Pacer().FramePeriod(), period);
  }
  EXPECT_EQ(Form().Settings().FrameRate, 30);

  const std::pair<QAction*, int> aspects[] = {{ui.TBXItem_32, 400}, {ui.TBXItem_43, 450}, {ui.TBXItem_169, 338},
                                              {ui.TBXItem_1851, 324}, {ui.TBXItem_2351, 256}};
  for (auto [action, area] : aspects) {
    action->trigger();
    EXPECT_EQ(ui.Image32_Main->height(), area);
    EXPECT_EQ(ui.Panel_Top->height(), (450 - area) / 2);
    EXPECT_EQ(ui.Panel_Bottom->height(), (450 - area) / 2);
    EXPECT_EQ(ui.DirectDrawPanel_Player->height(), area);
    EXPECT_EQ(ui.DirectDrawPanel_Player->Offscreen()->Width(), 64);  // the surface keeps the frame size
  }
  EXPECT_EQ(Form().Settings().AspectRatio, 4);
}

TEST_F(MainForm, MessagesHelpAndSettingsAtClose) {
  auto& ui = Form().Ui();
  Form().SendMessage(WM_TIP_CLOSED, 1, 0);
  EXPECT_FALSE(Form().Settings().ShowTip);
  Form().SendMessage(WM_TIP_CLOSED, 7, 0);
  EXPECT_FALSE(Form().Settings().ShowTip);
  Form().SendMessage(WM_TIP_CLOSED, 0, 0);
  EXPECT_TRUE(Form().Settings().ShowTip);
  EXPECT_TRUE(library_.isVisible());
  Form().SendMessage(WM_LIBRARY_CLOSED, 0, 0);
  EXPECT_FALSE(ui.TBXItem_ShowImagesLibrary->isChecked());
  EXPECT_FALSE(library_.isVisible());
  EXPECT_FALSE(Form().Settings().ShowImagesLibrary);

  ui.TBXItem_TechSupport->trigger();
  ui.TBXItem_SalesSupport->trigger();
  ui.XiButton_Help->click();
  ASSERT_EQ(urls_.size(), 3u);
  EXPECT_NE(urls_[0].toString(QUrl::FullyEncoded).indexOf("subject=Vexlo%20Pro%20Support"), -1);
  EXPECT_NE(urls_[1].toString(QUrl::FullyEncoded).indexOf("subject=Vexlo%20Pro%20Sales"), -1);
  EXPECT_TRUE(urls_[2].isLocalFile());
  EXPECT_TRUE(urls_[2].toLocalFile().endsWith("help/vexlopro.htm"));

  Form().close();
  IniFile saved(dir_.File("options.dat"));
  EXPECT_EQ(saved.ReadString("Normal", "ShowImagesLibrary", ""), "0");
  EXPECT_EQ(saved.ReadString("Normal", "ShowTip", ""), "1");
  EXPECT_EQ(saved.ReadString("Normal", "FrameRate", ""), "24");
  EXPECT_EQ(saved.ReadString("Normal", "AspectRatio", ""), "2");
}

TEST_F(MainForm, StoredSettingsSetTheMenus) {
  dir_.Write("options.dat", "[Normal]\nFrameRate=0\nAspectRatio=7\nShowImagesLibrary=0\n");
  auto& ui = Form().Ui();
  EXPECT_TRUE(ui.TBXItem_24FPS->isChecked());   // the form's check stays
  EXPECT_TRUE(ui.TBXItem_169->isChecked());
  EXPECT_EQ(ui.Panel_Top->height(), 25);        // no letterbox for 7
  EXPECT_FALSE(ui.TBXItem_ShowImagesLibrary->isChecked());
  EXPECT_FALSE(library_.isVisible());
  EXPECT_EQ(Form().Playback().Pacer().FramePeriod(), 0u);
}

// An options.dat that cannot be read (here one over the size cap) gives the defaults, is
// reported at start and is left as it is at close.
TEST_F(MainForm, SettingsThatCannotBeReadGiveDefaultsAndAreKept) {
  const std::string text = "[Normal]\r\nFrameRate=30\r\n" + std::string(size_t(kMaxIniFileBytes), ';');
  const std::string path = dir_.Write("options.dat", text);
  Form();
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_EQ(messages_[0].toStdString().rfind(std::string(kSettingsUnreadableText) + "Cannot open file \"" + path + "\"", 0),
            0u)
      << messages_[0].toStdString();
  EXPECT_EQ(Form().Settings().FrameRate, 24);
  EXPECT_TRUE(Form().Ui().TBXItem_24FPS->isChecked());
  Form().close();
  EXPECT_EQ(messages_.size(), 1);
  EXPECT_EQ(test::ReadText(path), text);
}

// Alt+letter opens the menu bar's menus; a button's letter works when no menu uses it.
TEST_F(MainForm, AltLettersOpenMenusFirstThenButtons) {
  Open(MakeStubVideo(dir_, "a.vob", 40, 10240 * 40));
  auto& ui = Form().Ui();
  auto& p = Form().Playback();
  Form().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
  // No button holds an Alt shortcut of its own, so none clashes with a menu.
  for (QPushButton* b : Form().findChildren<QPushButton*>()) EXPECT_TRUE(b->shortcut().isEmpty()) << b->text().toStdString();
  const QList<QAction*> menus = ui.TBXToolbar1->actions();
  ASSERT_EQ(menus.size(), 5);
  auto closeMenus = [&] {
    for (QAction* m : menus) m->menu()->close();
    ui.TBXPopupMenu_Save->close();
    QApplication::processEvents();
  };
  const std::pair<Qt::Key, int> menuLetters[] = {
      {Qt::Key_F, 0}, {Qt::Key_P, 1}, {Qt::Key_V, 2}, {Qt::Key_T, 3}, {Qt::Key_H, 4}};
  for (auto [key, index] : menuLetters) {
    SCOPED_TRACE(index);
    const int slider = ui.DIBSlider1->value();
    QTest::keyClick(&Form(), key, Qt::AltModifier);
    EXPECT_TRUE(menus[index]->menu()->isVisible());
    closeMenus();
    // Not the Frame, Play or Help button.
    EXPECT_EQ(ui.DIBSlider1->value(), slider);
    EXPECT_FALSE(p.Playing());
    EXPECT_TRUE(urls_.empty());
  }
  // O: the Open button (its dialog is cancelled).
  const int dialogs = filters_.size();
  nextFile_.clear();
  QTest::keyClick(&Form(), Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(filters_.size(), dialogs + 1);
  // U: Pause, while playing.
  p.StartPlayback();
  QTest::keyClick(&Form(), Qt::Key_U, Qt::AltModifier);
  EXPECT_FALSE(p.Playing());
  EXPECT_TRUE(p.Paused());
  // S: Stop while it is enabled, then Save (its popup).
  QTest::keyClick(&Form(), Qt::Key_S, Qt::AltModifier);
  EXPECT_FALSE(p.Paused());
  EXPECT_FALSE(ui.TBXPopupMenu_Save->isVisible());
  QTest::keyClick(&Form(), Qt::Key_S, Qt::AltModifier);
  EXPECT_TRUE(ui.TBXPopupMenu_Save->isVisible());
  closeMenus();
}

// Hints appear at once: the application's tool-tip wake-up delay is 0 (the time it takes on a
// busy machine says nothing, the delay the style gives does).
TEST_F(MainForm, HintsAppearAtOnce) {
  auto& ui = Form().Ui();
  for (QWidget* w : {static_cast<QWidget*>(ui.DIBGlyphButton_Min), static_cast<QWidget*>(ui.XiButton_Open),
                     static_cast<QWidget*>(&Form())})
    EXPECT_EQ(w->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, w), 0);
  QTest::mouseMove(ui.DIBGlyphButton_Min, QPoint(5, 5));
  EXPECT_TRUE(test::WaitFor([] { return QToolTip::isVisible(); }));
  EXPECT_EQ(QToolTip::text(), "Minimiaze");
  QToolTip::hideText();
}

// Mouse events carrying global positions, sent straight to a widget.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

TEST_F(MainForm, DragOnThePictureDragsThePanelAndLeavesTheWindow) {
  Open(MakeStubVideo(dir_, "a.vob", 10, 10240 * 10));
  TDirectDrawPanel* panel = Form().Ui().DirectDrawPanel_Player;
  ASSERT_TRUE(panel->isVisible());
  const QPoint before = Form().pos();
  std::vector<QStringList> drags;
  QObject* source = nullptr;
  QObject guard;
  QObject::connect(panel, &TDirectDrawPanel::dragStarted, &guard, [&](QDrag* drag) {
    drags.push_back(drag->mimeData()->formats());
    source = drag->source();
  });
  const int distance = QApplication::startDragDistance();
  SendMouse(panel, QEvent::MouseButtonPress, QPoint(300, 150), Qt::LeftButton);
  SendMouse(panel, QEvent::MouseMove, QPoint(300 + distance - 1, 150), Qt::LeftButton);
  EXPECT_TRUE(drags.empty());  // not yet the drag distance
  SendMouse(panel, QEvent::MouseMove, QPoint(400, 200), Qt::LeftButton);
  SendMouse(panel, QEvent::MouseButtonRelease, QPoint(400, 200), Qt::NoButton);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0], QStringList{kVideoPanelMimeType});
  EXPECT_EQ(source, panel);
  EXPECT_EQ(Form().pos(), before);
  // A double-click on the picture opens nothing.
  const int dialogs = filters_.size();
  QTest::mouseDClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  EXPECT_EQ(filters_.size(), dialogs);
  EXPECT_EQ(Form().pos(), before);
}

TEST_F(MainForm, BandsMoveTheWindowAndTheEmptyVideoAreaOpensOnDoubleClick) {
  auto& ui = Form().Ui();
  const QPoint before = Form().pos();
  // Without a window manager to hand the move to, the band moves the window itself,
  // once the pointer has gone the drag distance; the library window follows.
  SendMouse(ui.Label_Caption, QEvent::MouseButtonPress, QPoint(100, 10), Qt::LeftButton);
  SendMouse(ui.Label_Caption, QEvent::MouseMove, QPoint(102, 10), Qt::LeftButton);
  EXPECT_EQ(Form().pos(), before);
  SendMouse(ui.Label_Caption, QEvent::MouseMove, QPoint(160, 15), Qt::LeftButton);
  SendMouse(ui.Label_Caption, QEvent::MouseButtonRelease, QPoint(160, 15), Qt::NoButton);
  EXPECT_EQ(Form().pos(), before + QPoint(60, 5));
  EXPECT_EQ(library_.pos(), Form().pos() + QPoint(Form().width(), 0));
  // With no video the picture's double-click opens one, and moves nothing.
  ASSERT_FALSE(ui.DirectDrawPanel_Player->isVisible());
  const QPoint moved = Form().pos();
  nextFile_.clear();
  QTest::mouseDClick(ui.Image32_Main, Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
  EXPECT_EQ(filters_.size(), 1);
  EXPECT_EQ(Form().pos(), moved);
}

// The minimise button takes every shown window of the program down; bringing one back
// brings back the same set and nothing else.
TEST_F(MainForm, MinimiseTakesEveryWindowAndRestoreBringsBackTheSame) {
  Form();
  ASSERT_TRUE(library_.isVisible());
  ASSERT_TRUE(tip_.isVisible());
  QWidget hidden;
  QWidget downAlready;
  downAlready.show();
  downAlready.showMinimized();
  Form().Ui().DIBGlyphButton_Min->click();
  for (QWidget* w : {static_cast<QWidget*>(&Form()), static_cast<QWidget*>(&library_), static_cast<QWidget*>(&tip_)})
    EXPECT_TRUE(w->isMinimized()) << w->objectName().toStdString();
  EXPECT_FALSE(hidden.isVisible());
  // The user restores the main window (from the task bar): the others follow.
  Form().setWindowState(Form().windowState() & ~Qt::WindowMinimized);
  EXPECT_FALSE(library_.isMinimized());
  EXPECT_FALSE(tip_.isMinimized());
  EXPECT_TRUE(library_.isVisible());
  EXPECT_TRUE(downAlready.isMinimized());  // the user's own minimised window stays so
  EXPECT_FALSE(hidden.isVisible());
  // A window closed while the program is minimised stays closed.
  MinimizeApplication();
  tip_.close();
  RestoreApplication();
  EXPECT_FALSE(Form().isMinimized());
  EXPECT_FALSE(library_.isMinimized());
  EXPECT_FALSE(tip_.isVisible());
}

// The save and export commands through the menu items, with the save dialog injected.
class FrameCommandsGui : public MainForm {
 protected:
  void SetUp() override {
    MainForm::SetUp();
    services_.saveFileDialog = [this](const std::string&) -> std::optional<std::string> {
      pausedInDialog_ = !Form().Playback().Playing();
      // The picture the command captured is the one on the paused surface.
      if (auto surface = Form().Ui().DirectDrawPanel_Player->Offscreen()) CopySurfaceToBitmap(*surface, shown_);
      return chosen_;
    };
    services_.confirmOverwrite = [](const std::string&) { return true; };
    Open(MakeStubVideo(dir_, "clip.vob", 40, 40000));
    ASSERT_TRUE(Form().Playback().FileOpen()) << messages_.join(";").toStdString();
    Form().Playback().StartPlayback();
    ServeFrames(3);
    ASSERT_TRUE(Form().Playback().Playing());
  }
  std::optional<std::string> chosen_;
  bool pausedInDialog_ = false;
  Bitmap shown_;
};

TEST_F(FrameCommandsGui, SaveToBmpWritesTheShownFrameAndResumes) {
  chosen_ = dir_.File("frame");
  Form().Ui().TBXItem_SaveToBMP->trigger();
  EXPECT_TRUE(pausedInDialog_);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(";").toStdString();
  const QImage saved(QString::fromStdString(*chosen_ + ".bmp"));
  ASSERT_FALSE(saved.isNull());
  ASSERT_EQ(saved.width(), shown_.Width());
  ASSERT_EQ(saved.height(), shown_.Height());
  ASSERT_EQ(shown_.Width(), 64);
  for (int y = 0; y < saved.height(); ++y)
    for (int x = 0; x < saved.width(); ++x) {
      const QRgb s = saved.pixel(x, y);
      const Color c = shown_.GetPixel(x, y);
      ASSERT_EQ((qBlue(s) << 16) | (qGreen(s) << 8) | qRed(s), static_cast<int>(c & 0xFFFFFF)) << x << "," << y;
    }
  // The window's CaptureBitmap is the picture the command captured and wrote.
  const Bitmap& capture = Form().CaptureBitmap();
  ASSERT_EQ(capture.Width(), shown_.Width());
  EXPECT_EQ(capture.GetPixelFormat(), PixelFormat::pf24bit);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 47}, std::pair{20, 30}})
    EXPECT_EQ(capture.GetPixel(x, y), shown_.GetPixel(x, y));
  EXPECT_TRUE(Form().Playback().Playing());
}

TEST_F(FrameCommandsGui, CancelResumesExportPausesWriteErrorIsShownAndPauses) {
  chosen_ = std::nullopt;
  Form().Ui().TBXItem_SaveToBMP->trigger();
  EXPECT_TRUE(pausedInDialog_);
  EXPECT_TRUE(Form().Playback().Playing());

  chosen_ = dir_.File("page");
  Form().Ui().TBXItem_PDF->trigger();
  EXPECT_TRUE(std::filesystem::exists(*chosen_ + ".pdf"));
  EXPECT_FALSE(Form().Playback().Playing());
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(";").toStdString();

  Form().Playback().StartPlayback();
  ASSERT_TRUE(Form().Playback().Playing());
  chosen_ = dir_.File("missing/frame");
  Form().Ui().TBXItem_SaveToBMP->trigger();
  EXPECT_EQ(messages_.size(), 1);
  EXPECT_FALSE(std::filesystem::exists(*chosen_ + ".bmp"));
  EXPECT_FALSE(Form().Playback().Playing());
}

// Mean blue, green and red of an image.
std::array<double, 3> MeanColour(const QImage& image) {
  std::array<double, 3> sum{};
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      sum[0] += qBlue(c);
      sum[1] += qGreen(c);
      sum[2] += qRed(c);
    }
  for (double& v : sum) v /= double(image.width()) * image.height();
  return sum;
}

// Mean blue, green and red of a decoder frame in RGB24 (B, G, R bytes).
std::array<double, 3> MeanColour(const uint8_t* frame, int width, int height) {
  std::array<double, 3> sum{};
  const size_t pixels = size_t(width) * height;
  for (size_t i = 0; i < pixels; ++i)
    for (int k = 0; k < 3; ++k) sum[k] += frame[i * 3 + k];
  for (double& v : sum) v /= double(pixels);
  return sum;
}

TEST_F(MainForm, RealDecoderPlaysAVob) {
  const std::string vob = test::FixturePath("mpeg2/dvd_pal.vob");
  services_.decoderFolder = VEXLO_BIN_DIR;
  Open(vob);
  auto& ui = Form().Ui();
  auto& p = Form().Playback();
  ASSERT_TRUE(p.FileOpen()) << messages_.join(";").toStdString();
  EXPECT_EQ(ui.DIBSlider1->maximum(), p.Decoder()->Length() / 10240);
  EXPECT_EQ(ui.DirectDrawPanel_Player->Offscreen()->Width(), 720);
  EXPECT_EQ(ui.DirectDrawPanel_Player->Offscreen()->Height(), 576);

  // The decoder's own first picture, from an independent binding.
  std::array<double, 3> firstMean;
  {
    TQuillon oracle(VEXLO_BIN_DIR);
    oracle.Open(vob, 0, -1);
    const uint8_t* frame = oracle.GetFrame();
    ASSERT_NE(frame, nullptr);
    firstMean = MeanColour(frame, oracle.Width(), oracle.Height());
  }

  auto surfaceBytes = [&] {
    SurfaceLock lock(*ui.DirectDrawPanel_Player->Offscreen());
    const SurfaceDesc& d = lock.desc();
    return std::vector<uint8_t>(d.bits, d.bits + size_t(d.pitch) * d.height);
  };
  p.StartPlayback();
  ServeFrames(4);
  ASSERT_TRUE(p.Playing());
  const std::array<double, 3> playing = MeanColour(PanelImage());
  EXPECT_GT(playing[0] + playing[1] + playing[2], 3 * 40.0);

  p.PausePlayback();
  EXPECT_TRUE(p.Paused());
  // Step: the picture changes and the slider follows the read position.
  const std::vector<uint8_t> before = surfaceBytes();
  const int sliderBefore = ui.DIBSlider1->value();
  ui.XiButton_Frame->click();
  EXPECT_NE(surfaceBytes(), before);
  EXPECT_GE(ui.DIBSlider1->value(), sliderBefore);
  EXPECT_EQ(ui.DIBSlider1->value(), p.Decoder()->GetPosition() / 10240);

  // Seek into the second half: another picture.
  const std::vector<uint8_t> stepped = surfaceBytes();
  ui.DIBSlider1->setValue(ui.DIBSlider1->maximum() * 2 / 3);
  EXPECT_NE(surfaceBytes(), stepped);
  EXPECT_GT(p.Decoder()->GetPosition(), int64_t{ui.DIBSlider1->maximum()} * 10240 / 2);

  // Stop shows the first picture again: the panel's mean colour is the decoder's.
  p.StopPlayback();
  EXPECT_EQ(ui.DIBSlider1->value(), 0);
  EXPECT_FALSE(p.Playing());
  const std::array<double, 3> shown = MeanColour(PanelImage());
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(shown[k], firstMean[k], 6.0) << "channel " << k;
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(";").toStdString();
}

}  // namespace
}  // namespace vexlo
