// The tools' picture open dialog headless: the folder it starts in, the filters of every
// registered format, the files it lists, the preview of stills (through LoadPictureFile)
// and of an animated GIF (through the GIF painter, served by the main-thread pump).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileSystemModel>
#include <QListView>
#include <QTest>
#include <QTimer>

#include "app/export/save_format.h"
#include "app/paint_counter.h"
#include "app/qt_app.h"
#include "app/startup/main_thread_pump.h"
#include "app/tools/picture_open_dialog.h"
#include "fake_tool_dialogs.h"
#include "platform/picture_registry.h"
#include "support/magick_decode.h"
#include "support/wait_for.h"

namespace vexlo {
namespace {

using test::WaitFor;

// Drives the picture open dialog and its preview without a screen, each test writing its own
// pictures with ImageMagick into a temporary folder. The fixture starts the shared test
// application, registers the picture formats and then turns the registry's file filter into the Qt
// filter string that every dialog in these tests receives. The first test checks the dialog's
// options, starting folder, filters and listing. The second feeds files straight to a
// PicturePreview, and the third plays an animated GIF through the main-thread pump. The last runs
// the dialog modally and answers it from zero-delay timers.
class PictureOpen : public ::testing::Test {
 protected:
  PictureOpen() {
    test::App();
    test::RegisterPictureFormats();
    // The filter is read only after RegisterPictureFormats so that it holds every registered
    // format, not just those present at start.
    filters_ = QString::fromStdString(QtFileFilter(PictureRegistry::Instance().FileFilter()));
  }
  // The starting-folder check compares this string with the dialog's absolute directory path, so
  // both come from the same temporary path.
  QString Folder() const { return QString::fromStdString(dir_.Path().string()); }

  test::TempDir dir_;
  QString filters_;
};

// Three pictures and one text file are written, and only the three pictures may be listed,
// including the upper-case LOUD.PNG.
TEST_F(PictureOpen, StartsInTheFolderWithEveryFormatAndListsOnlyPictures) {
  test::MagickPicture(dir_, "scene.png", 40, 30);
  test::MagickPicture(dir_, "LOUD.PNG", 40, 30);
  test::MagickPicture(dir_, "layers.psd", 40, 30);
  dir_.Write("notes.txt", "text");
  PictureOpenDialog dialog(nullptr, Folder(), filters_);
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(dialog.directory().absolutePath(), Folder());
  const QStringList filters = dialog.nameFilters();
  // There is one filter per registry entry, plus the leading "All (...)" filter that gathers every
  // extension, hence the + 1.
  ASSERT_EQ(filters.size(), int(PictureRegistry::Instance().Entries().size()) + 1);
  EXPECT_TRUE(filters[0].startsWith("All (")) << filters[0].toStdString();
  for (const PictureRegistry::Entry& e : PictureRegistry::Instance().Entries())
    EXPECT_TRUE(filters[0].contains(QString::fromStdString("*." + e.extension))) << e.extension;
  // The tools' own name for layered pictures.
  EXPECT_TRUE(filters.contains("Photoshop Image File (*.psd)")) << filters.join(";").toStdString();
  EXPECT_TRUE(filters.contains("Photoshop Image File (*.pdd)")) << filters.join(";").toStdString();

  // The file model and the "listView" list are the dialog's own children, reachable through
  // findChild because the dialog is the non-native one checked above.
  auto* model = dialog.findChild<QFileSystemModel*>();
  auto* list = dialog.findChild<QListView*>("listView");
  ASSERT_NE(model, nullptr);
  ASSERT_NE(list, nullptr);
  QStringList listed;
  // QFileSystemModel fills in asynchronously, so the listing is polled until three names appear.
  // It is cleared, rebuilt and sorted on each poll so that the result does not depend on the order
  // in which rows arrive.
  ASSERT_TRUE(WaitFor([&] {
    listed.clear();
    const QModelIndex root = list->rootIndex();
    for (int i = 0; i < model->rowCount(root); ++i) listed << model->index(i, 0, root).data().toString();
    listed.sort();
    return listed.size() >= 3;
  })) << listed.join(",").toStdString();
  // The sort is case-sensitive, so the upper-case "LOUD.PNG" comes first, and notes.txt must not
  // appear.
  EXPECT_EQ(listed.join(","), "LOUD.PNG,layers.psd,scene.png");
}

TEST_F(PictureOpen, PreviewDrawsStillsToFitWithTheirSize) {
  const std::string png = test::MagickPicture(dir_, "scene.png", 120, 90);
  const std::string big = test::MagickPicture(dir_, "big.png", 720, 576);
  const std::string psd = test::MagickPicture(dir_, "layers.psd", 64, 48);
  PicturePreview preview;
  preview.ShowFile(QString::fromStdString(png));
  EXPECT_EQ(preview.PictureSize(), QSize(120, 90));
  EXPECT_EQ(preview.SizeLabel()->text(), "120 x 90");
  EXPECT_FALSE(preview.Animated());
  const std::optional<test::RgbaImage> source = test::MagickDecode(png);
  ASSERT_TRUE(source);
  QImage drawn = preview.Drawn();
  // The 120 x 90 picture fits inside the preview, so it is drawn at its own size. Its corners and
  // two inner points must match ImageMagick's decode.
  ASSERT_EQ(drawn.size(), QSize(120, 90)) << "never enlarged";
  for (QPoint p : {QPoint(0, 0), QPoint(119, 89), QPoint(6, 8), QPoint(60, 45)}) {
    const uint8_t* s = source->At(p.x(), p.y());
    EXPECT_EQ(drawn.pixel(p), qRgb(s[0], s[1], s[2])) << p.x() << "," << p.y();
  }
  preview.ShowFile(QString::fromStdString(big));
  // The 720 x 576 picture is scaled down with its 5:4 proportion kept: 720 / 3.6 = 200 and 576 /
  // 3.6 = 160.
  EXPECT_EQ(preview.Drawn().size(), QSize(200, 160));
  // The layered PSD takes the same path as the PNG, and its drawn pixels must match ImageMagick's
  // flattened decode.
  preview.ShowFile(QString::fromStdString(psd));
  EXPECT_EQ(preview.PictureSize(), QSize(64, 48));
  const std::optional<test::RgbaImage> layered = test::MagickDecode(psd);
  ASSERT_TRUE(layered);
  drawn = preview.Drawn();
  for (QPoint p : {QPoint(0, 0), QPoint(63, 47), QPoint(5, 8)}) {
    const uint8_t* s = layered->At(p.x(), p.y());
    EXPECT_EQ(drawn.pixel(p), qRgb(s[0], s[1], s[2])) << p.x() << "," << p.y();
  }
  // Three inputs yield no picture: a .png holding two bytes of text, a folder, and an empty path.
  // Each must clear the size, the drawing and the label that the PSD left behind.
  for (const std::string& nothing : {dir_.Write("broken.png", "no"), dir_.Path().string(), std::string()}) {
    preview.ShowFile(QString::fromStdString(nothing));
    EXPECT_TRUE(preview.PictureSize().isEmpty()) << nothing;
    EXPECT_TRUE(preview.Drawn().isNull()) << nothing;
    EXPECT_TRUE(preview.SizeLabel()->text().isEmpty()) << nothing;
  }
}

TEST_F(PictureOpen, AnAnimatedGifPlaysInThePreview) {
  QApplication& app = test::App();
  // The pump is created before the GIF is shown because the GIF painter's frames are served to the
  // main thread through it.
  MainThreadPump pump(app);
  const std::string gif = dir_.File("anim.gif");
  // ImageMagick writes two 60 x 40 frames, red then blue, 10 hundredths of a second apart, looping
  // without end (-loop 0). A nonzero exit status ends the test.
  ASSERT_EQ(test::RunTool("convert -delay 10 -size 60x40 xc:red xc:blue -loop 0 " + test::ShellQuote(gif)).status, 0);
  PictureOpenDialog dialog(nullptr, Folder(), filters_);
  PicturePreview* preview = dialog.Preview();
  // The dialog is shown so that the preview receives the paint events the PaintCounter counts.
  dialog.show();
  test::PaintCounter paints(preview);
  preview->ShowFile(QString::fromStdString(gif));
  EXPECT_TRUE(preview->Animated());
  EXPECT_EQ(preview->PictureSize(), QSize(60, 40));
  // Frames follow each other: red, then blue, then red again (the loop), each one
  // repainting the preview. A busy machine may merge the paints of frames that follow
  // closely, so each frame is only asked for a paint after it.
  auto colour = [&] { return preview->Drawn().pixel(30, 20) & 0xFFFFFF; };
  // The third value, red again, proves that the animation wrapped around after blue. colour()
  // masks with 0xFFFFFF, so only the RGB part is compared.
  for (const unsigned expected : {0xFF0000u, 0x0000FFu, 0xFF0000u}) {
    const int before = paints.Count();
    EXPECT_TRUE(WaitFor([&] { return colour() == expected; })) << std::hex << expected;
    EXPECT_TRUE(WaitFor([&] { return paints.Count() > before; })) << std::hex << expected;
  }
  // Another file stops the painter.
  preview->ShowFile(QString());
  // An empty path ends the animation, and Animated reports false at once, without waiting for a
  // frame.
  EXPECT_FALSE(preview->Animated());
  dialog.close();
}

TEST_F(PictureOpen, TheDialogReturnsTheChosenFileOrNothing) {
  const std::string png = test::MagickPicture(dir_, "scene.png", 40, 30);
  std::string previewed;
  // RunPictureOpenDialog blocks in the dialog's modal loop, so the user's part is queued on a
  // zero-delay timer that fires inside that loop, where activeModalWidget is the dialog.
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<PictureOpenDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // As a click in the list: the file becomes the current one.
    auto* model = dialog->findChild<QFileSystemModel*>();
    auto* list = dialog->findChild<QListView*>("listView");
    ASSERT_TRUE(model && list);
    const QString path = QString::fromStdString(png);
    // The index can only be made current once the model has loaded the folder and the list shows
    // rows.
    EXPECT_TRUE(WaitFor([&] { return model->index(path).isValid() && model->rowCount(list->rootIndex()) > 0; }));
    list->setCurrentIndex(model->index(path));
    // Making the file current is what previews it. The width is kept so that, after the dialog
    // returns, the test can show that the chosen file was previewed.
    EXPECT_TRUE(WaitFor([&] { return !dialog->Preview()->PictureSize().isEmpty(); }));
    previewed = std::to_string(dialog->Preview()->PictureSize().width());
    // accept makes RunPictureOpenDialog return the current file's path, which the test compares
    // with png.
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(RunPictureOpenDialog(dir_.Path().string(), filters_.toStdString()), png);
  EXPECT_EQ(previewed, "40");
  // Rejecting, with nothing chosen, makes the same call return an empty string.
  QTimer::singleShot(0, [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) qobject_cast<QDialog*>(dialog)->reject();
  });
  EXPECT_EQ(RunPictureOpenDialog(dir_.Path().string(), filters_.toStdString()), "");
}

}  // namespace
}  // namespace vexlo
