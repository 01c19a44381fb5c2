// The resize tool's window headless, with injected dialogs: the size fields and
// "Constrain" through setValue, Size and Undo, saving checked by ImageMagick.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "app/qt_app.h"
#include "app/tools/resize_image_form.h"
#include "fake_tool_dialogs.h"
#include "support/magick_decode.h"

namespace vexlo {
namespace {

// Drives the resize tool's window without a screen, replacing its open, save and question boxes
// with FakeToolDialogs. Paths, save choices and answers queued on those fakes are used up as the
// buttons are pressed. Form builds the window on first use, tied to the photos folder inside each
// test's temporary folder, and shows it at once. Width and Height reach the spin fields, whose
// setValue runs the Constrain rule. Shown returns the view's image, which stays null until a
// picture is read.
class ResizeTool : public ::testing::Test {
 protected:
  ResizeTool() {
    test::App();
    test::RegisterPictureFormats();
  }
  TResizeImageForm& Form() {
    if (!form_) {
      form_ = std::make_unique<TResizeImageForm>(dialogs_.Services(dir_.File("photos")));
      form_->show();
    }
    return *form_;
  }
  void Open(const std::string& path) {
    // The path is queued before the click so that the fake open dialog has an answer ready when
    // Open asks for one.
    dialogs_.openPaths.push_back(path);
    Form().Button("XiButton_Open")->click();
  }
  QSpinBox& Width() { return *Form().FlatSpinEditInteger_Width; }
  QSpinBox& Height() { return *Form().FlatSpinEditInteger_Height; }
  std::pair<int, int> Fields() { return {Width().value(), Height().value()}; }
  QImage Shown() { return Form().ImgView321->Image(); }

  test::TempDir dir_;
  test::FakeToolDialogs dialogs_;
  std::unique_ptr<TResizeImageForm> form_;
};

TEST_F(ResizeTool, PanelFieldsAndStart) {
  TResizeImageForm& form = Form();
  EXPECT_EQ(form.size(), QSize(600, 450));
  EXPECT_EQ(form.Panel()->width(), 118);
  QStringList texts;
  int lastTop = -1;
  for (const char* name : {"XiButton_Open", "XiButton_Undo", "XiButton_Size", "XiButton_Save", "XiButton_Exit"}) {
    QPushButton* b = form.Button(name);
    ASSERT_NE(b, nullptr) << name;
    texts << b->text();
    // Each button sits lower than the one before, which fixes the panel's top-to-bottom order.
    EXPECT_GT(b->y(), lastTop);
    lastTop = b->y();
  }
  EXPECT_EQ(texts.join(","), "&Open,&Undo,Si&ze,&Save,&Exit");
  // Below the buttons: "New Width", its field, "New Height", its field, "Constrain".
  QLabel* newWidth = form.Panel()->findChild<QLabel*>("Label_NewWidth");
  QLabel* newHeight = form.Panel()->findChild<QLabel*>("Label_NewHeight");
  ASSERT_NE(newWidth, nullptr);
  ASSERT_NE(newHeight, nullptr);
  EXPECT_EQ(newWidth->text(), "New Width");
  EXPECT_EQ(newHeight->text(), "New Height");
  // The chain starts at the last button's top, so the labels, the fields and the check box must
  // all lie below the buttons, in this order.
  const int tops[] = {lastTop,        newWidth->y(), Width().y(),
                      newHeight->y(), Height().y(),  form.TBXCheckBox_Constrain->y()};
  for (size_t i = 1; i < std::size(tops); ++i) EXPECT_GT(tops[i], tops[i - 1]) << i;
  for (QSpinBox* f : {&Width(), &Height()}) {
    EXPECT_EQ(f->minimum(), 1);
    EXPECT_EQ(f->maximum(), 5000);
  }
  // Before any picture is opened, the fields hold the 16 x 9 size of the state's default bitmap,
  // and the view shows nothing.
  EXPECT_EQ(Fields(), std::pair(16, 9));
  EXPECT_EQ(form.TBXCheckBox_Constrain->text(), "Constrain");
  EXPECT_TRUE(form.TBXCheckBox_Constrain->isChecked());
  EXPECT_EQ(form.State().LoadedBitmap().Width(), 16);
  EXPECT_TRUE(Shown().isNull());
}

TEST_F(ResizeTool, ConstrainBeforeAnyPictureBothWays) {
  Width().setValue(32);
  // With Constrain on and the 16 x 9 default, a width of 32 gives 32 x 9 / 16 = 18.
  EXPECT_EQ(Fields(), std::pair(32, 18));
  Height().setValue(27);
  // From a height of 27, the width becomes 27 x 16 / 9 = 48.
  EXPECT_EQ(Fields(), std::pair(48, 27));
  // Updating is false again once the echo is over, so the next edit is constrained normally.
  EXPECT_FALSE(Form().Updating());
  // Hidden, the fields change alone.
  Form().hide();
  // While the form is hidden, the rule does not act, so the height stays at 27.
  Width().setValue(100);
  EXPECT_EQ(Fields(), std::pair(100, 27));
  Form().show();
  Form().TBXCheckBox_Constrain->setChecked(false);
  Width().setValue(64);
  Height().setValue(5);
  EXPECT_EQ(Fields(), std::pair(64, 5));
  // With no picture opened, SizeClick leaves the state unmodified.
  Form().SizeClick();  // no picture: nothing
  EXPECT_FALSE(Form().State().Modified());
}

TEST_F(ResizeTool, ConstrainOnAnOpenedPictureSizeAndUndo) {
  const std::string path = test::MagickPicture(dir_, "frame.png", 720, 576);
  const std::optional<test::RgbaImage> source = test::MagickDecode(path);
  ASSERT_TRUE(source);
  Open(path);
  EXPECT_EQ(Fields(), std::pair(720, 576));
  EXPECT_EQ(Shown().size(), QSize(720, 576));
  Width().setValue(100);
  // For the 720 x 576 picture: 100 x 576 / 720 = 80.
  EXPECT_EQ(Fields(), std::pair(100, 80));
  Width().setValue(1);
  EXPECT_EQ(Fields(), std::pair(1, 1));  // 576 x 1 div 720 = 0, raised to 1
  Height().setValue(288);
  // 288 x 720 / 576 = 360.
  EXPECT_EQ(Fields(), std::pair(360, 288));
  Height().setValue(5000);
  EXPECT_EQ(Fields(), std::pair(5000, 5000)) << "6250 taken to the field's maximum, and back";

  // Size without a change of the fields does nothing.
  Width().setValue(720);
  EXPECT_EQ(Fields(), std::pair(720, 576));
  // The fields equal the picture's own size, so Size changes nothing, and the picture stays
  // unmodified.
  Form().Button("XiButton_Size")->click();
  EXPECT_FALSE(Form().State().Modified());

  Width().setValue(100);
  Form().Button("XiButton_Size")->click();
  EXPECT_EQ(Shown().size(), QSize(100, 80));
  EXPECT_TRUE(Form().State().Modified());
  // Sizing back to 720 x 576 still counts as a change, because it resamples. Only Undo restores
  // the pixels as opened and clears Modified.
  Width().setValue(720);
  Form().SizeClick();
  EXPECT_EQ(Shown().size(), QSize(720, 576));
  Form().Button("XiButton_Undo")->click();
  EXPECT_FALSE(Form().State().Modified());
  EXPECT_EQ(Fields(), std::pair(720, 576));
  // After Undo, sampled pixels match ImageMagick's decode of the file rather than a resampled
  // copy.
  for (QPoint p : {QPoint(0, 0), QPoint(6, 9), QPoint(719, 575), QPoint(300, 200)}) {
    const uint8_t* s = source->At(p.x(), p.y());
    EXPECT_EQ(Shown().pixel(p), qRgb(s[0], s[1], s[2])) << p.x() << "," << p.y();
  }
}

TEST_F(ResizeTool, SavingTheResizedPictureCheckedByImageMagick) {
  Open(test::MagickPicture(dir_, "frame.png", 240, 180));
  // Constrain is turned off so that 90 x 40 can be set without the 4:3 proportion pulling the
  // other field.
  Form().TBXCheckBox_Constrain->setChecked(false);
  Width().setValue(90);
  Height().setValue(40);
  Form().SizeClick();
  const QImage shown = Shown();
  ASSERT_EQ(shown.size(), QSize(90, 40));
  const std::string out = dir_.File("small.bmp");
  // The queued save choice names the .bmp that the Save button writes.
  dialogs_.saves.push_back(PictureSaveChoice{out, 0});
  Form().Button("XiButton_Save")->click();
  EXPECT_FALSE(Form().State().Modified());
  const std::optional<test::RgbaImage> saved = test::MagickDecode(out);
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->width, 90);
  ASSERT_EQ(saved->height, 40);
  // Every pixel of the saved file is compared with the view, so the save must write exactly what
  // is shown.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 90; ++x) {
      const uint8_t* s = saved->At(x, y);
      ASSERT_EQ(qRgb(s[0], s[1], s[2]), shown.pixel(x, y)) << x << "," << y;
    }
  // No change since the save: closing asks nothing.
  Form().close();
  EXPECT_FALSE(Form().isVisible());
  // Save cleared Modified, so closing raises no question.
  EXPECT_TRUE(dialogs_.questions.empty());
}

TEST_F(ResizeTool, AFileThatCannotBeReadLeavesTheFieldsAlone) {
  // The bytes start like a PSD header but nothing valid follows, so reading fails. The fields drop
  // to 1 x 1 and the view stays empty.
  Open(dir_.Write("broken.psd", "8BPS but not really"));
  EXPECT_TRUE(Shown().isNull());
  EXPECT_EQ(Fields(), std::pair(1, 1));
  Width().setValue(40);
  // With no picture read, Constrain has no proportion to keep, so each field changes alone.
  EXPECT_EQ(Fields(), std::pair(40, 1));
  Height().setValue(30);
  EXPECT_EQ(Fields(), std::pair(40, 30));
  Form().SizeClick();
  Form().UndoClick();
  EXPECT_TRUE(Shown().isNull());
  // The failed read, Size and Undo all pass without any message box.
  EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(ResizeTool, CloseQuestionAfterAResize) {
  Open(test::MagickPicture(dir_, "frame.png", 64, 48));
  Width().setValue(32);
  Form().SizeClick();
  // Cancel keeps the window open along with the resized 32 x 24 picture.
  dialogs_.answers = {ChangeAnswer::Cancel};
  Form().close();
  EXPECT_TRUE(Form().isVisible());
  EXPECT_EQ(Shown().size(), QSize(32, 24));
  dialogs_.answers = {ChangeAnswer::Yes};
  // Yes leads to a save through the queued choice. The window then closes, and half.gif holds the
  // resized 32 x 24 picture.
  dialogs_.saves.push_back(PictureSaveChoice{dir_.File("half.gif"), 3});
  Form().close();
  EXPECT_FALSE(Form().isVisible());
  const std::optional<test::RgbaImage> saved = test::MagickDecode(dir_.File("half.gif"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width, 32);
  EXPECT_EQ(saved->height, 24);
  // One question is asked per attempt to close, so two in all.
  EXPECT_EQ(dialogs_.questions.size(), 2u);
}

}  // namespace
}  // namespace vexlo
