// Tools > Crop Tool and Tools > Resize Tool from the main window, headless: the tool
// runs modally while the application is minimised, playback goes on, and the
// application comes back afterwards.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>

#include "app/dialogs/tip_form.h"
#include "app/library/image_form.h"
#include "app/mainwindow/main_form.h"
#include "app/qt_app.h"
#include "app/shown_main_form.h"
#include "app/stub_video.h"
#include "app/tools/crop_image_form.h"
#include "app/tools/resize_image_form.h"
#include "fake_tool_dialogs.h"
#include "support/magick_decode.h"

namespace vexlo {
namespace {

// Runs Tools > Crop Tool and Tools > Resize Tool from a main window built over a temporary
// settings file, a stub decoder folder and a stub video. The tools' file dialogs are
// FakeToolDialogs, and the modal run is whatever execDialog does. The options file is written
// before the form reads it, with its first-time, tip and library flags at 0. Messages the form
// shows are collected so that a test can expect none or exactly one. Because execDialog runs while
// the tool is up, the tests check the main window's state from inside it.
class RunPictureToolFromMenu : public ::testing::Test {
 protected:
  RunPictureToolFromMenu() {
    test::RegisterPictureFormats();
    dir_.Write("options.dat", "[Normal]\nFirstTime=0\nShowTip=0\nShowImagesLibrary=0\n");
    services_.openFileDialog = [this](const QString&) { return QString::fromStdString(video_); };
    services_.showMessage = [this](const QString& text) { messages_ << text; };
    services_.decoderFolder = std::string(VEXLO_STUB_DIR) + "/stub_full";
    services_.settingsPath = dir_.File("options.dat");
    services_.displayDepth = 32;
    std::filesystem::create_directory(dir_.File("photos"));
    services_.libraryFolder = dir_.File("photos");
    services_.tools = dialogs_.Services(dir_.File("photos"));
    // openFileDialog always returns this stub video, so the form's OpenVideo opens it.
    video_ = dir_.Write("a.vob", test::StubVideo(64, 48, 300, 10240 * 30));
  }

  QApplication& app_ = test::App();  // before the windows below
  test::TempDir dir_;
  test::FakeToolDialogs dialogs_;
  std::string video_;
  MainFormServices services_;
  QStringList messages_;
  TImageForm library_;
  TTipForm tip_;
};

TEST_F(RunPictureToolFromMenu, EachToolRunsMinimisedWithPlaybackGoingOn) {
  const std::string png = test::MagickPicture(dir_, "scene.png", 120, 90);
  const std::string psd = test::MagickPicture(dir_, "layers.psd", 80, 60);
  QStringList ran;
  std::function<void(QDialog&)> inTool;
  // The dialog's own loop never runs. inTool plays the user's part inside the call, and 0 is
  // returned as the dialog's result.
  services_.execDialog = [&](QDialog& dialog) {
    ran << dialog.objectName();
    if (inTool) inTool(dialog);
    return 0;
  };
  const std::unique_ptr<TVexlo_MainForm> shown = test::ShowMainForm(services_, library_, tip_);
  TVexlo_MainForm& form = *shown;
  // Playback is running before the tool starts, so the test can show the same player thread
  // before, during and after.
  form.Playback().OpenVideo();
  form.Playback().StartPlayback();
  ASSERT_TRUE(form.Playback().Playing());
  TMPEG2PlayThread* thread = form.Playback().PlayerThread();

  inTool = [&](QDialog& dialog) {
    EXPECT_TRUE(form.isMinimized());
    EXPECT_TRUE(form.Playback().Playing());
    EXPECT_EQ(form.Playback().PlayerThread(), thread);
    auto& crop = dynamic_cast<TCropImageForm&>(dialog);
    dialogs_.openPaths.push_back(png);
    crop.OpenClick();
    EXPECT_EQ(crop.State().Picture().Width(), 120);
  };
  // trigger runs execDialog synchronously, so on return the form must already be restored and
  // still playing.
  form.Ui().TBXItem_CropTool->trigger();
  EXPECT_FALSE(form.isMinimized());
  EXPECT_TRUE(form.Playback().Playing());
  EXPECT_EQ(form.Playback().PlayerThread(), thread);

  inTool = [&](QDialog& dialog) {
    EXPECT_TRUE(form.isMinimized());
    auto& resize = dynamic_cast<TResizeImageForm&>(dialog);
    // The resize form is shown for the edits because its Constrain rule acts only while the window
    // shows. Width 40 for the 80 x 60 picture then gives height 30.
    dialog.show();
    dialogs_.openPaths.push_back(psd);
    resize.OpenClick();
    EXPECT_EQ(resize.FlatSpinEditInteger_Width->value(), 80);
    EXPECT_EQ(resize.FlatSpinEditInteger_Height->value(), 60);
    resize.FlatSpinEditInteger_Width->setValue(40);
    resize.SizeClick();
    EXPECT_EQ(resize.State().Picture().Height(), 30);
    dialog.hide();
  };
  form.Ui().TBXItem_ResizeTool->trigger();
  EXPECT_FALSE(form.isMinimized());
  EXPECT_EQ(ran, (QStringList{"CropImageForm", "ResizeImageForm"}));
  EXPECT_TRUE(form.Playback().Playing());
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(";").toStdString();
  form.close();
}

TEST_F(RunPictureToolFromMenu, TheApplicationComesBackWhenTheToolFails) {
  // The exception thrown from execDialog reaches the user as one message, and the form is restored
  // all the same.
  services_.execDialog = [](QDialog&) -> int { throw std::runtime_error("tool failed"); };
  const std::unique_ptr<TVexlo_MainForm> shown = test::ShowMainForm(services_, library_, tip_);
  TVexlo_MainForm& form = *shown;
  form.Ui().TBXItem_CropTool->trigger();
  EXPECT_FALSE(form.isMinimized());
  EXPECT_EQ(messages_, QStringList{"tool failed"});
  form.close();
}

}  // namespace
}  // namespace vexlo
