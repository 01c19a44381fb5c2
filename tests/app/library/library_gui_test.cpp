// The Images Library as windows: the library window alone with its messages recorded,
// then with the main window, a stub video, a library folder in a temporary folder and
// the dialogs answered by the test.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <optional>
#include <regex>

#include "app/common/window_messages.h"
#include "app/dialogs/input_name_form.h"
#include "app/dialogs/notify_form.h"
#include "app/dialogs/tip_form.h"
#include "app/library/entry_key.h"
#include "app/library/image_form.h"
#include "app/library/library_control.h"
#include "app/library/library_files.h"
#include "app/library/slide_show_form.h"
#include "app/library/view_form.h"
#include "app/mainwindow/main_form.h"
#include "app/playback/surface_capture.h"
#include "app/common/wallpaper_sandbox.h"
#include "app/qt_app.h"
#include "app/shown_main_form.h"
#include "app/stub_video.h"
#include "support/file_io.h"
#include "support/temp_dir.h"

namespace vexlo {
namespace {

namespace fs = std::filesystem;

// One message sent by the library window through the callback given to Connect. The defaulted
// equality lets EXPECT_EQ compare whole recorded sequences at once.
struct Sent {
  uint32_t message;
  intptr_t wParam, lParam;
  bool operator==(const Sent&) const = default;
};

// GoogleTest finds this overload and uses it to print a Sent in failure output as {message,
// wParam, lParam}, rather than as raw bytes.
void PrintTo(const Sent& s, std::ostream* os) { *os << "{" << s.message << ", " << s.wParam << ", " << s.lParam << "}"; }

// Every action of a menu and its submenus that is not a submenu itself.
std::vector<QAction*> LeafActions(QMenu* menu) {
  // Walks the menu depth-first and flattens submenus in place, so the result keeps the order in
  // which the items appear on screen. Separators and submenu entries are dropped, which leaves
  // only the items that can be triggered.
  std::vector<QAction*> actions;
  for (QAction* a : menu->actions()) {
    if (a->menu()) {
      for (QAction* inner : LeafActions(a->menu())) actions.push_back(inner);
    } else if (!a->isSeparator()) {
      actions.push_back(a);
    }
  }
  return actions;
}

// Tests the library window on its own. Every message it sends is appended to sent_ and answered
// with 0, so each test can check the exact sequence of messages.
class ImageForm : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorder must be connected before rows are added and clicked, so that no message goes
    // unrecorded.
    form_.Connect([this](uint32_t m, intptr_t w, intptr_t l) {
      sent_.push_back({m, w, l});
      return intptr_t{0};
    });
    // The form is shown before the rows are added, so that visualItemRect gives real on-screen
    // rectangles for the mouse helpers.
    form_.show();
    for (const char* name : {"a", "b", "c"}) form_.AddRow(name);
  }
  QWidget* Viewport() { return form_.ListView1->viewport(); }
  QPoint RowPoint(int row) { return form_.ListView1->visualItemRect(form_.ListView1->topLevelItem(row)).center(); }
  // A point 4 pixels above the bottom of the viewport. It lies below the three short rows, so a
  // press there hits no item.
  QPoint EmptyPoint() { return QPoint(40, Viewport()->height() - 4); }
  // Returns true only when all three copies of the entry commands are in the given state. A mixed
  // state fails both AllEnabled(true) and AllEnabled(false), so the two calls are not opposites.
  bool AllEnabled(bool enabled) {
    for (auto copy : {TImageForm::kActionMenu, TImageForm::kPreviewMenu, TImageForm::kListMenu})
      if (form_.EntryCommandsEnabled(copy) != enabled) return false;
    return true;
  }

  // Members are built in declaration order, so this member creates the application object before
  // form_ constructs any widget.
  struct AppFirst {
    AppFirst() { test::App(); }
  } appFirst_;
  TImageForm form_;
  std::vector<Sent> sent_;
};

TEST_F(ImageForm, LayoutMenusAndList) {
  EXPECT_EQ(form_.size(), QSize(218, 571));
  EXPECT_EQ(form_.DIBGlyphButton_Close->toolTip(), "Close");
  EXPECT_FALSE(form_.DIBGlyphButton_Min->isVisibleTo(&form_));
  EXPECT_FALSE(form_.DIBGlyphButton_Max->isVisibleTo(&form_));
  EXPECT_EQ(form_.Label_Caption->height(), 29);
  QStringList menus;
  for (QAction* a : form_.TBXToolbar1->actions()) menus << a->text();
  EXPECT_EQ(menus, (QStringList{"&Edit", "&Action"}));
  EXPECT_EQ(form_.TBXItem_Delete->text(), "&Delete");
  EXPECT_EQ(form_.TBXItem_Clear->text(), "&Clear");
  // The list: one 180-pixel column, no header, whole rows, several at once, no editing.
  LibraryListView* list = form_.ListView1;
  EXPECT_EQ(list->columnCount(), 1);
  EXPECT_EQ(list->columnWidth(0), 180);
  EXPECT_TRUE(list->isHeaderHidden());
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(list->topLevelItem(0)->icon(0).isNull());
  // The black panel at the bottom with the 198 x 198 preview and the link under it.
  EXPECT_EQ(form_.Panel1->height(), 230);
  // QRect::bottom() is top + height - 1. A bottom of 567 in a 571-pixel form therefore leaves a
  // 3-pixel margin under the panel.
  EXPECT_EQ(form_.Panel1->geometry().bottom(), 571 - 3 - 1);
  EXPECT_EQ(form_.Panel1->palette().color(QPalette::Window), QColor(Qt::black));
  EXPECT_EQ(form_.Image_Preview->geometry(), QRect(7, 7, 198, 198));
  EXPECT_EQ(form_.Label_SeeLarger->text(), "Click to see larger image");
  EXPECT_TRUE(form_.Label_SeeLarger->font().bold());
  EXPECT_TRUE(form_.Label_SeeLarger->font().underline());
  EXPECT_EQ(form_.Label_SeeLarger->palette().color(QPalette::WindowText), QColor(Qt::white));
  EXPECT_EQ(form_.Label_SeeLarger->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_GT(list->geometry().top(), form_.TBXToolbar1->geometry().top());
  // The bottom of the list plus one equals the top of the panel, so the two touch with no gap.
  EXPECT_EQ(list->geometry().bottom() + 1, form_.Panel1->geometry().top());
  // The entry-command group three times, all disabled at the start.
  for (auto copy : {TImageForm::kActionMenu, TImageForm::kPreviewMenu, TImageForm::kListMenu}) {
    const auto& g = form_.EntryCommandsOf(copy);
    EXPECT_EQ(g.SeeLarger->text(), "See &Larger Image");
    EXPECT_EQ(g.Save->title(), "&Save");
    EXPECT_EQ(g.Export->title(), "E&xport");
    EXPECT_EQ(g.Wallpaper->title(), "&Wallpaper");
  }
  EXPECT_TRUE(AllEnabled(false));
  EXPECT_EQ(form_.CurrentEntry, -1);
}

TEST_F(ImageForm, PressesSelectAndEnableTheEntryCommands) {
  // A left press on row 1 sends WM_LIBRARY_ENTRY with the row as wParam and 0 as lParam. That
  // select message also turns on all three copies of the entry commands.
  QTest::mousePress(Viewport(), Qt::LeftButton, {}, RowPoint(1));
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, RowPoint(1));
  EXPECT_EQ(sent_, (std::vector<Sent>{{WM_LIBRARY_ENTRY, 1, 0}}));
  EXPECT_TRUE(AllEnabled(true));
  // The right button selects the row in the main window first, then opens the list menu.
  sent_.clear();
  // The select message is sent on the press itself, before the list menu opens. The menu is closed
  // before the release so that the popup does not take the release event.
  QTest::mousePress(Viewport(), Qt::RightButton, {}, RowPoint(2));
  EXPECT_EQ(sent_, (std::vector<Sent>{{WM_LIBRARY_ENTRY, 2, 0}}));
  EXPECT_TRUE(form_.TBXPopupMenu_ListView->isVisible());
  form_.TBXPopupMenu_ListView->close();
  QTest::mouseRelease(Viewport(), Qt::RightButton, {}, RowPoint(2));
  // The middle button sends nothing.
  sent_.clear();
  QTest::mouseClick(Viewport(), Qt::MiddleButton, {}, RowPoint(0));
  EXPECT_TRUE(sent_.empty());
  // Empty space: no message, no preview, no entry, every entry command disabled.
  Bitmap picture(10, 10, PixelFormat::pf24bit);
  // Sets a preview and a current entry first, so the check below can show that a click on empty
  // space clears both.
  form_.SetPreview(&picture);
  form_.CurrentEntry = 2;
  ASSERT_TRUE(form_.HasPreview());
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, EmptyPoint());
  EXPECT_TRUE(sent_.empty());
  EXPECT_FALSE(form_.HasPreview());
  EXPECT_EQ(form_.CurrentEntry, -1);
  EXPECT_TRUE(AllEnabled(false));
}

TEST_F(ImageForm, KeysActOnTheFirstSelectedRowWhenReleased) {
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowPoint(0));
  sent_.clear();
  // Each keyClick is a press and a release. Down from row 0 yields row 1 and Up yields row 0;
  // Right yields nothing, so there are exactly two messages.
  QTest::keyClick(form_.ListView1, Qt::Key_Down);
  QTest::keyClick(form_.ListView1, Qt::Key_Up);
  QTest::keyClick(form_.ListView1, Qt::Key_Right);  // other keys: nothing
  EXPECT_EQ(sent_, (std::vector<Sent>{{WM_LIBRARY_ENTRY, 1, 0}, {WM_LIBRARY_ENTRY, 0, 0}}));
  // Two rows selected: Delete and Edit > Delete act on the first.
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowPoint(2));
  // The Ctrl-click adds row 1 to the selection of row 2. The commands below still act on row 1,
  // the lower index, not on the row that was clicked first.
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(1));
  sent_.clear();
  QTest::keyClick(form_.ListView1, Qt::Key_Delete);
  form_.TBXItem_Delete->trigger();
  form_.TBXItem_Clear->trigger();
  // lParam tells the actions apart: 0 selects, 1 deletes the row in wParam, and 2 (with wParam 0)
  // clears the list. The Delete key and Edit > Delete send the same message.
  EXPECT_EQ(sent_, (std::vector<Sent>{{WM_LIBRARY_ENTRY, 1, 1}, {WM_LIBRARY_ENTRY, 1, 1}, {WM_LIBRARY_ENTRY, 0, 2}}));
  // Nothing selected, an empty list: nothing is sent.
  sent_.clear();
  form_.ListView1->clearSelection();
  QTest::keyClick(form_.ListView1, Qt::Key_Delete);
  form_.TBXItem_Delete->trigger();
  // With no rows at all, Clear has nothing to act on and sends nothing either.
  form_.ClearRows();
  form_.TBXItem_Clear->trigger();
  EXPECT_TRUE(sent_.empty());
}

TEST_F(ImageForm, EntryCommandsAreSentOnlyWithACurrentEntry) {
  // Maps each leaf item's text to the lParam of the WM_LIBRARY_COMMAND it sends. Code 5 is absent,
  // so no leaf item in these menus carries it.
  const std::map<QString, intptr_t> codes = {
      {"See &Larger Image", 0}, {"to &BMP", 1}, {"to &JPG", 2},      {"to &PNG", 3},      {"to &GIF", 4},
      {"&Centred", 6},          {"&Tiled", 7},  {"&Stretched", 8},   {"&No Wallpaper", 9}, {"&PDF", 10},
      {"&Color", 11},           {"&Grayscale", 12}, {"&Mono", 13}};
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowPoint(0));  // enables the entries
  sent_.clear();
  QMenu* menus[] = {form_.TBXSubmenuItem_Action, form_.TBXPopupMenu_ImagePreview, form_.TBXPopupMenu_ListView};
  for (QMenu* menu : menus) {
    SCOPED_TRACE(menu->objectName().toStdString());
    const std::vector<QAction*> actions = LeafActions(menu);
    // Each of the three menus must hold exactly one leaf item per code, 13 in all. A missing or
    // extra item fails here, before any trigger.
    ASSERT_EQ(actions.size(), codes.size());
    form_.CurrentEntry = -1;
    // With CurrentEntry at -1 every trigger is swallowed. This checks that the guard is on the
    // entry itself, not on the items being enabled.
    for (QAction* a : actions) a->trigger();
    EXPECT_TRUE(sent_.empty());
    form_.CurrentEntry = 0;
    for (QAction* a : actions) {
      ASSERT_TRUE(codes.count(a->text())) << a->text().toStdString();
      sent_.clear();
      a->trigger();
      // With CurrentEntry at 0, each item sends exactly one command message, with lParam taken
      // from the table.
      EXPECT_EQ(sent_, (std::vector<Sent>{{WM_LIBRARY_COMMAND, 0, codes.at(a->text())}})) << a->text().toStdString();
    }
    sent_.clear();
  }
  // The link under the preview and a double-click on a row view the entry; a double
  // click selects at each of its presses first.
  QTest::mouseClick(form_.Label_SeeLarger, Qt::LeftButton);
  EXPECT_EQ(sent_, (std::vector<Sent>{{WM_LIBRARY_COMMAND, 0, 0}}));
  sent_.clear();
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowPoint(1));
  // The earlier single click adds the first select message. The double click adds one more select
  // and then command 0, the same command as See Larger Image.
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, RowPoint(1));
  EXPECT_EQ(sent_, (std::vector<Sent>{{WM_LIBRARY_ENTRY, 1, 0}, {WM_LIBRARY_ENTRY, 1, 0}, {WM_LIBRARY_COMMAND, 0, 0}}));
  sent_.clear();
  form_.CurrentEntry = -1;
  QTest::mouseClick(form_.Label_SeeLarger, Qt::LeftButton);
  EXPECT_TRUE(sent_.empty());
}

TEST_F(ImageForm, PreviewMenuFollowsTheCurrentEntryWhenItOpens) {
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowPoint(0));
  ASSERT_TRUE(AllEnabled(true));
  form_.CurrentEntry = -1;
  // A synthetic mouse context-menu event at (20, 20) inside the preview, in both local and global
  // coordinates. It is reused for both openings below.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 20), form_.Image_Preview->mapToGlobal(QPoint(20, 20)));
  QApplication::sendEvent(form_.Image_Preview, &menu);
  EXPECT_TRUE(form_.TBXPopupMenu_ImagePreview->isVisible());
  // Opening the preview menu recomputes only its own copy of the commands from CurrentEntry. The
  // list copy keeps the enabled state it got from the earlier click.
  EXPECT_FALSE(form_.EntryCommandsEnabled(TImageForm::kPreviewMenu));
  EXPECT_TRUE(form_.EntryCommandsEnabled(TImageForm::kListMenu));  // the others keep theirs
  form_.TBXPopupMenu_ImagePreview->close();
  form_.CurrentEntry = 1;
  QApplication::sendEvent(form_.Image_Preview, &menu);
  EXPECT_TRUE(form_.EntryCommandsEnabled(TImageForm::kPreviewMenu));
  form_.TBXPopupMenu_ImagePreview->close();
}

TEST_F(ImageForm, CloseGlyphAndDrops) {
  form_.DIBGlyphButton_Close->click();
  EXPECT_EQ(sent_, (std::vector<Sent>{{WM_LIBRARY_CLOSED, 0, 0}}));
  sent_.clear();
  // Sends a drag-enter and then a drop to the viewport, and processes pending events so that any
  // queued handling has run. It returns whether each of the two events was accepted.
  auto drop = [&](const char* type) {
    QMimeData mime;
    mime.setData(type, QByteArray());
    QDragEnterEvent enter(RowPoint(0), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &enter);
    QDropEvent dropped(QPointF(RowPoint(0)), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &dropped);
    QApplication::processEvents();
    return std::pair{enter.isAccepted(), dropped.isAccepted()};
  };
  // Anything but the video panel is refused while dragging and sends nothing.
  EXPECT_EQ(drop("text/uri-list"), std::make_pair(false, false));
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(drop(kVideoPanelMimeType), std::make_pair(true, true));
  EXPECT_EQ(sent_, (std::vector<Sent>{{WM_VIDEO_DROPPED, 0, 0}}));
}

// The main window with its library: a 720 x 576 stub video, the library folder in a
// temporary folder, the name prompt and the confirmation box answered from queues.
class MainFormLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library folder must exist before the main form reads or writes its index there.
    fs::create_directories(dir_.File("photos"));
    services_.openFileDialog = [this](const QString&) { return QString::fromStdString(video_); };
    services_.showMessage = [this](const QString& text) { messages_ << text; };
    // Answers each modal dialog in place and records its object name. The name prompt is cancelled
    // when names_ is empty; otherwise the next name is typed and confirmed with Return. The notify
    // box takes Ok only for a queued true, and an empty queue means Cancel.
    services_.execDialog = [this](QDialog& dialog) {
      ran_ << dialog.objectName();
      if (auto* prompt = dynamic_cast<TInputNameForm*>(&dialog)) {
        if (names_.empty()) {
          prompt->XiButton_Cancel->click();
        } else {
          prompt->show();
          prompt->FlatEdit_ImageName->setText(QString::fromStdString(names_.front()));
          names_.pop_front();
          QTest::keyClick(prompt->FlatEdit_ImageName, Qt::Key_Return);  // Enter acts as Ok
          EXPECT_TRUE(prompt->Accepted);
        }
      } else if (auto* box = dynamic_cast<TNotifyForm*>(&dialog)) {
        questions_ << box->Label_Info->text();
        // An empty answers_ queue counts as a Cancel. This lets tests leave the queue empty to
        // refuse an overwrite or delete question.
        const bool ok = !answers_.empty() && answers_.front();
        if (!answers_.empty()) answers_.pop_front();
        (ok ? box->XiButton_Ok : box->XiButton_Cancel)->click();
      }
      return 0;
    };
    // Returns whatever chosen_ holds at the moment of the call, so a test can redirect each save
    // by setting chosen_ just before it triggers an item.
    services_.saveFileDialog = [this](const std::string&) { return chosen_; };
    services_.confirmOverwrite = [](const std::string&) { return true; };
    services_.decoderFolder = std::string(VEXLO_STUB_DIR) + "/stub_full";
    services_.settingsPath = dir_.Write("options.dat", "[Normal]\nFirstTime=0\nShowTip=0\n");
    services_.libraryFolder = dir_.File("photos");
    services_.displayDepth = 32;
  }
  // The main form is built and shown lazily on first use. Tests can therefore prepare files such
  // as library.dat, or change services_, before the form reads them.
  TVexlo_MainForm& Form() {
    if (!form_) form_ = test::ShowMainForm(services_, library_, tip_);
    return *form_;
  }
  void OpenVideo() {
    Form().Playback().OpenVideo();
    ASSERT_TRUE(Form().Playback().FileOpen()) << messages_.join(";").toStdString();
  }
  std::string Photo(const std::string& name) const { return dir_.File("photos/" + name); }
  int Rows() { return library_.ListView1->topLevelItemCount(); }
  QString Row(int i) { return library_.ListView1->topLevelItem(i)->text(0); }
  void ClickRow(int row) {
    QWidget* viewport = library_.ListView1->viewport();
    const QPoint at = library_.ListView1->visualItemRect(library_.ListView1->topLevelItem(row)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
  }
  // The frame on screen.
  Bitmap Shown() {
    Bitmap b;
    CopySurfaceToBitmap(*Form().Ui().DirectDrawPanel_Player->Offscreen(), b);
    return b;
  }
  // Checks that the two pictures are the same size and compares every seventh column of each row.
  // It is a sampled comparison, not a full one.
  static bool SamePicture(const std::string& path, const Bitmap& expected) {
    Bitmap b;
    b.LoadFromFile(path);
    if (b.Width() != expected.Width() || b.Height() != expected.Height()) return false;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); x += 7)
        if (b.GetPixel(x, y) != expected.GetPixel(x, y)) return false;
    return true;
  }

  struct AppFirst {
    AppFirst() { test::App(); }
  } appFirst_;
  test::TempDir dir_;
  // Uses dir_, which is declared before this member and so is already constructed when the stub
  // video is written.
  std::string video_ = dir_.Write("clip.vob", test::StubVideo(720, 576, 20, 10240 * 20));
  MainFormServices services_;
  QStringList messages_, ran_, questions_;
  std::deque<std::string> names_;
  std::deque<bool> answers_;
  std::optional<std::string> chosen_;
  // library_ and tip_ are declared before form_ and so outlive it: members are destroyed in
  // reverse order, and the main form, which was given both, goes first.
  TImageForm library_;
  TTipForm tip_;
  std::unique_ptr<TVexlo_MainForm> form_;
};

TEST_F(MainFormLibrary, CtrlSStoresTheFrameOnScreenAndResumes) {
  OpenVideo();
  Form().Playback().StartPlayback();
  names_.push_back("abc");
  // The prompt runs while playback is on, and the test checks afterwards that the video is still
  // playing. It is then paused so that the later checks see a steady frame.
  QTest::keyClick(&Form(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ran_, QStringList{"InputNameForm"});
  EXPECT_TRUE(Form().Playback().Playing());
  Form().Playback().PausePlayback();
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(Row(0), "abc");
  EXPECT_EQ(fs::file_size(Photo("73bb8c64.bp")), 1244214u);
  EXPECT_EQ(fs::file_size(Photo("73bb8c64.sp")), 94222u);
  // The section name, the frame file and the thumbnail file all share the key 73bb8c64, with the
  // .bp and .sp suffixes tested in library_files_test. The index is written with CRLF line
  // endings.
  EXPECT_EQ(test::ReadText(Photo("library.dat")),
            "[73bb8c64]\r\nName=abc\r\nPath=73bb8c64.bp\r\nThumbnail=73bb8c64.sp\r\n");
  // The thumbnail is 198 pixels wide, so its height for 720 x 576 is 198 * 576 / 720 = 158.4,
  // rounded to 158.
  EXPECT_EQ(Form().ThumbnailBitmap().Height(), 158);
  // The new entry is not current and the preview stays empty.
  EXPECT_EQ(library_.CurrentEntry, -1);
  EXPECT_FALSE(library_.HasPreview());
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(";").toStdString();
}

TEST_F(MainFormLibrary, MenusPopupAndTheDropStoreToo) {
  // Without a video nothing is stored, and the drop asks nothing.
  Form().SendMessage(WM_VIDEO_DROPPED, 0, 0);
  EXPECT_TRUE(ran_.isEmpty());
  OpenVideo();
  // One name is queued per store. Rows are appended in store order: menu item, capture item, then
  // the drop onto the list.
  names_ = {"menu", "popup", "dropped"};
  Form().Ui().TBXItem_SaveToImagesLibrary->trigger();
  Form().Ui().TBXItem_CaptureToLibrary->trigger();
  QMimeData mime;
  mime.setData(kVideoPanelMimeType, QByteArray());
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(library_.ListView1->viewport(), &enter);
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(library_.ListView1->viewport(), &drop);
  QApplication::processEvents();
  ASSERT_EQ(Rows(), 3) << ran_.join(",").toStdString() << " " << messages_.join(";").toStdString();
  EXPECT_EQ((QStringList{Row(0), Row(1), Row(2)}), (QStringList{"menu", "popup", "dropped"}));
  EXPECT_TRUE(fs::exists(Photo(EntryKeyOf("dropped") + ".bp")));
  // A cancelled prompt stores nothing.
  Form().Ui().TBXItem_SaveToImagesLibrary->trigger();
  EXPECT_EQ(Rows(), 3);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(";").toStdString();
}

TEST_F(MainFormLibrary, OverwriteCancelAndOk) {
  OpenVideo();
  // Storing the same name three times reuses the same key, and so the same .bp file, every time.
  names_ = {"abc", "abc", "abc"};
  Form().Ui().TBXItem_SaveToImagesLibrary->trigger();
  const Bitmap first = Shown();
  Form().Ui().XiButton_Frame->click();
  const Bitmap second = Shown();
  // The second store finds the entry already there and asks the question. answers_ is empty, so
  // the box is cancelled and the first frame stays on disk.
  Form().Ui().TBXItem_SaveToImagesLibrary->trigger();  // Cancel
  EXPECT_TRUE(SamePicture(Photo("73bb8c64.bp"), first));
  answers_ = {true};
  Form().Ui().TBXItem_SaveToImagesLibrary->trigger();  // Ok
  EXPECT_TRUE(SamePicture(Photo("73bb8c64.bp"), second));
  // The question is asked twice, for the second and third stores, never for the first. The
  // overwrite replaces the picture in the same single row.
  EXPECT_EQ(questions_, (QStringList{kOverwriteQuestion, kOverwriteQuestion}));
  EXPECT_EQ(Rows(), 1);
}

TEST_F(MainFormLibrary, IndexIsReadAtTheFirstShowAndRowsSelectAndDelete) {
  // The index has LF endings and a second section with no Name; the list shows that section as
  // "Untitled". The file is read when Form() first builds the window inside OpenVideo.
  test::WriteText(Photo("library.dat"), "[6b9b9319]\nName=a\n[deadbeef]\n");
  OpenVideo();
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(Row(1), "Untitled");
  names_ = {"b", "c"};
  Form().Ui().TBXItem_SaveToImagesLibrary->trigger();
  Form().Ui().TBXItem_SaveToImagesLibrary->trigger();
  ASSERT_EQ(Rows(), 4);
  // A press on a row shows its thumbnail and makes it current.
  ClickRow(2);
  EXPECT_EQ(library_.CurrentEntry, 2);
  EXPECT_TRUE(library_.HasPreview());
  // Delete with the key: the previous row becomes current, its preview the placeholder
  // (none here: the temporary library has no default.bmp).
  answers_ = {true};
  // Deleting row 2 ("b") after a true answer removes its row and its frame file, and selects the
  // row before it.
  QTest::keyClick(library_.ListView1, Qt::Key_Delete);
  EXPECT_EQ(questions_, QStringList{kDeleteQuestion});
  ASSERT_EQ(Rows(), 3);
  EXPECT_EQ(library_.ListView1->FirstSelectedRow(), 1);
  EXPECT_EQ(library_.CurrentEntry, -1);  // "Untitled" has no thumbnail
  EXPECT_FALSE(fs::exists(Photo(EntryKeyOf("b") + ".bp")));
  // The "Untitled" section goes too: each row keeps its own section.
  answers_ = {true};
  // Edit > Delete acts on the selected "Untitled" row, so its [deadbeef] section is removed from
  // the index even though it had no files.
  library_.TBXItem_Delete->trigger();
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(test::ReadText(Photo("library.dat")).find("deadbeef"), std::string::npos);
  // Edit > Clear empties the list, the folder and the index.
  ClickRow(1);
  answers_ = {true};
  // After Ok, Clear removes every row, the preview and the current entry, and leaves the index
  // file empty.
  library_.TBXItem_Clear->trigger();
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(library_.CurrentEntry, -1);
  EXPECT_FALSE(library_.HasPreview());
  EXPECT_EQ(test::ReadText(Photo("library.dat")), "");
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(";").toStdString();
}

// PDF files carry the time they were made.
std::string WithoutDates(std::string text) {
  // PDF output embeds a "(D:...)" creation date. Replacing each one with "(D:)" lets two files
  // written at different moments compare equal.
  return std::regex_replace(text, std::regex(R"(\(D:[0-9+\-Z']*\))"), "(D:)");
}

TEST_F(MainFormLibrary, EntryCommandsWriteWhatTheMainWindowWrites) {
  OpenVideo();
  Form().Ui().XiButton_Frame->click();
  names_ = {"shot"};
  Form().Ui().TBXItem_SaveToImagesLibrary->trigger();
  ClickRow(0);
  ASSERT_EQ(library_.CurrentEntry, 0);
  const auto& ui = Form().Ui();
  const std::vector<QAction*> entry = LeafActions(library_.TBXSubmenuItem_Action);
  // Looks up an item of the Action submenu by its exact text. It yields nullptr when the text is
  // absent, and the ASSERT below catches that.
  auto find = [&](const char* text) {
    for (QAction* a : entry)
      if (a->text() == text) return a;
    return static_cast<QAction*>(nullptr);
  };
  const struct {
    const char* entryItem;
    QAction* mainItem;
    const char* extension;
  } cases[] = {
      {"to &BMP", ui.TBXItem_SaveToBMP, ".bmp"}, {"to &JPG", ui.TBXItem_SaveToJPG, ".jpg"},
      {"to &PNG", ui.TBXItem_SaveToPNG, ".png"}, {"to &GIF", ui.TBXItem_SaveToGIF, ".gif"},
      {"&PDF", ui.TBXItem_PDF, ".pdf"},          {"&Color", ui.TBXItem_HTMLColor, ".htm"},
      {"&Grayscale", ui.TBXItem_HTMLGrayscale, ".htm"}, {"&Mono", ui.TBXItem_HTMLMono, ".htm"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entryItem);
    QAction* item = find(c.entryItem);
    ASSERT_NE(item, nullptr);
    // The entry command and the matching main-window item write to different paths under dir_. The
    // test expects each writer to add the extension to the path returned by the save dialog.
    chosen_ = dir_.File("entry" + std::to_string(n));
    item->trigger();
    // fromEntry is computed before chosen_ is reassigned for the main-window item.
    const std::string fromEntry = *chosen_ + c.extension;
    chosen_ = dir_.File("main" + std::to_string(n++));
    c.mainItem->trigger();
    ASSERT_TRUE(fs::exists(fromEntry));
    EXPECT_EQ(WithoutDates(test::ReadText(fromEntry)), WithoutDates(test::ReadText(*chosen_ + c.extension)));
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(";").toStdString();
}

TEST_F(MainFormLibrary, WallpaperAndViewerRestoreTheWindows) {
  test::WallpaperSandbox desktop(dir_);
  // Takes the viewer and slide-show runners from DefaultMainFormServices, so that the real modal
  // windows run in this test.
  services_.runLibraryViewer = DefaultMainFormServices().runLibraryViewer;
  services_.runSlideShow = DefaultMainFormServices().runSlideShow;
  OpenVideo();
  names_ = {"one", "two"};
  Form().Ui().TBXItem_SaveToImagesLibrary->trigger();
  Form().Ui().XiButton_Frame->click();
  const Bitmap second = Shown();
  Form().Ui().TBXItem_SaveToImagesLibrary->trigger();
  ClickRow(0);
  const TImageForm::EntryCommands& g = library_.EntryCommandsOf(TImageForm::kListMenu);
  for (QAction* a : g.Wallpaper->actions())
    if (a->text() == "&Tiled") a->trigger();
  const std::string picture = dir_.File("data") + "/vexlopro/" + kWallpaperFile;
  ASSERT_EQ(desktop.applied.size(), 1u);
  EXPECT_EQ(desktop.applied[0], std::make_pair(picture, 1002));
  EXPECT_TRUE(SamePicture(picture, [&] {
    Bitmap b;
    b.LoadFromFile(Photo(EntryKeyOf("one") + ".bp"));
    return b;
  }()));
  // Setting the wallpaper leaves both the main window and the library window not minimized.
  EXPECT_FALSE(Form().isMinimized());
  EXPECT_FALSE(library_.isMinimized());

  // The viewer opens on the current entry and steps through the main window; its slide
  // show goes round; closing it leaves current the entry that was current before.
  std::vector<std::string> seen;
  // The single-shot fires only once an event loop runs, which happens inside the modal viewer
  // opened by SeeLarger below. At that point activeModalWidget is the viewer.
  QTimer::singleShot(0, [&] {
    auto* viewer = dynamic_cast<TViewForm*>(QApplication::activeModalWidget());
    if (!viewer) {
      ADD_FAILURE() << "no viewer";
      return;
    }
    seen.push_back(viewer->Label_Index->text().toStdString());
    EXPECT_TRUE(Form().isMinimized());
    // Stepping in the viewer goes through the main window: CurrentEntry follows it to 1, and the
    // loaded picture matches the second stored frame.
    viewer->NextClick();
    seen.push_back(viewer->Label_Index->text().toStdString());
    EXPECT_EQ(library_.CurrentEntry, 1);
    EXPECT_EQ(viewer->Pictures().LoadedBitmap().GetPixel(100, 100), second.GetPixel(100, 100));
    viewer->NextClick();  // the viewer alone stops at the last entry
    EXPECT_EQ(library_.CurrentEntry, 1);
    // This inner single-shot is queued before SlideShowClick, so it runs inside the slide show's
    // own modal loop.
    QTimer::singleShot(0, [&] {
      auto* show = dynamic_cast<TSlideShowForm*>(QApplication::activeModalWidget());
      if (!show) {
        ADD_FAILURE() << "no slide show";
        return;
      }
      seen.push_back(show->Label_Index->text().toStdString());
      // The slide show wraps: Right from the last of two entries goes to the first, and the main
      // window's CurrentEntry goes back to 0.
      show->KeyDown(Qt::Key_Right);  // from the last entry to the first
      seen.push_back(show->Label_Index->text().toStdString());
      EXPECT_EQ(library_.CurrentEntry, 0);
      show->KeyDown(Qt::Key_Escape);
    });
    viewer->SlideShowClick();
    // Once the slide show closes, the viewer shows the entry the show ended on, 1/2.
    seen.push_back(viewer->Label_Index->text().toStdString());
    viewer->ExitClick();
  });
  library_.EntryCommandsOf(TImageForm::kActionMenu).SeeLarger->trigger();
  // The five labels trace the run: the viewer opens on 1/2, Next gives 2/2, the show starts on
  // 2/2, Right wraps to 1/2, and the viewer is back on 1/2 after the show.
  EXPECT_EQ(seen, (std::vector<std::string>{"1/2", "2/2", "2/2", "1/2", "1/2"}));
  EXPECT_EQ(library_.CurrentEntry, 0);
  EXPECT_FALSE(Form().isMinimized());
  EXPECT_FALSE(library_.isMinimized());
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(";").toStdString();
}

}  // namespace
}  // namespace vexlo
