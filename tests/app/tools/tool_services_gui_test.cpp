// The tools' real question box and open dialog, headless: each is found while it runs
// modally and answered as a user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/common/application_title.h"
#include "app/qt_app.h"
#include "app/tools/picture_open_dialog.h"
#include "app/tools/tool_services.h"
#include "fake_tool_dialogs.h"

namespace vexlo {
namespace {

// Runs the real default tool services rather than the fakes, answering each modal window from a
// zero-delay timer that fires inside its event loop. The first test presses Yes, No and Cancel in
// turn. It checks that the question box always has the application's title, the change question,
// the question icon and Yes as default, and that each button maps to its own answer. The second
// test checks that the open service starts the picture dialog, with a preview, in the folder
// given, and returns an empty path when rejected.
TEST(ToolServices, TheQuestionBoxOffersYesNoAndCancel) {
  test::App();
  const ToolServices services = DefaultToolServices();
  ASSERT_TRUE(services.ask);
  const std::pair<QMessageBox::StandardButton, ChangeAnswer> answers[] = {{QMessageBox::Yes, ChangeAnswer::Yes},
                                                                          {QMessageBox::No, ChangeAnswer::No},
                                                                          {QMessageBox::Cancel, ChangeAnswer::Cancel}};
  for (auto [button, answer] : answers) {
    bool seen = false;
    // A structured binding cannot be captured by name before C++20, so the button is copied into
    // the lambda. seen shows that the timer ran at all, since an ASSERT inside the lambda only
    // leaves the lambda.
    QTimer::singleShot(0, [&, button = button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      seen = true;
      EXPECT_EQ(box->windowTitle().toStdString(), kApplicationTitle);
      EXPECT_EQ(box->text().toStdString(), kImageChangedQuestion);
      EXPECT_EQ(box->icon(), QMessageBox::Question);
      EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Yes));
      box->button(button)->click();
    });
    EXPECT_EQ(services.ask(kImageChangedQuestion), answer);
    EXPECT_TRUE(seen);
  }
}

TEST(ToolServices, OpenIsThePictureDialogInTheFolderGiven) {
  test::App();
  test::TempDir dir;
  const ToolServices services = DefaultToolServices();
  QString folder;
  bool preview = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<PictureOpenDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    folder = dialog->directory().absolutePath();
    preview = dialog->Preview() != nullptr;
    // Rejecting with no file chosen is what makes openPicture return the empty string checked
    // below.
    dialog->reject();
  });
  EXPECT_EQ(services.openPicture(dir.Path().string(), "All (*.png)"), "");
  EXPECT_EQ(folder.toStdString(), dir.Path().string());
  EXPECT_TRUE(preview);
  EXPECT_TRUE(services.photosFolder.empty()) << "photos/ beside the program";
}

}  // namespace
}  // namespace vexlo
