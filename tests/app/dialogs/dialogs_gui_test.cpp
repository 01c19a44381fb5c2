// The small dialogs and the about box as windows, alone and from the main window, with
// the URL opener, the message box and the modal runner injected.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/common/maker_addresses.h"
#include "app/common/program_folder.h"
#include "app/common/shape_window.h"
#include "app/common/window_messages.h"
#include "app/dialogs/about_form.h"
#include "app/dialogs/first_time_form.h"
#include "app/dialogs/help_pages.h"
#include "app/dialogs/input_name_form.h"
#include "app/dialogs/notify_form.h"
#include "app/dialogs/system_info.h"
#include "app/dialogs/tip_form.h"
#include "app/library/image_form.h"
#include "app/mainwindow/main_form.h"
#include "platform/ini_file.h"
#include "app/qt_app.h"
#include "app/shown_main_form.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"

namespace vexlo {
namespace {

// One recorded call of the tip window's message sink: message number and both parameters, compared
// member by member.
struct Message {
  uint32_t message;
  intptr_t wParam, lParam;
  bool operator==(const Message&) const = default;
};

// The URL must name a file shipped beside the program (the test programs share its folder).
void ExpectShippedPage(const QUrl& url, const char* page) {
  // Assert rather than expect, so a URL that is not a local file stops here before toLocalFile is
  // used.
  ASSERT_TRUE(url.isLocalFile()) << url.toString().toStdString();
  EXPECT_EQ(url.toLocalFile().toStdString(), ProgramFolder() + page);
  EXPECT_TRUE(std::filesystem::is_regular_file(url.toLocalFile().toStdString())) << page;
}

class Dialogs : public ::testing::Test {
 protected:
  // Base members are built first and in declaration order, so test::App() runs before dir_ and
  // before any widget member of this fixture or a derived one.
  struct AppFirst {
    AppFirst() { test::App(); }
  } appFirst_;  // widgets of derived fixtures need the application
  test::TempDir dir_;
  std::vector<QUrl> urls_;
  // Each dialog gets this function as its URL opener, so a click only records the URL in urls_; it
  // captures this and must not outlive the fixture.
  UrlOpener Opener() {
    return [this](const QUrl& url) { urls_.push_back(url); };
  }
};

// Checks each skinned dialog: its fixed size, no frame, a mask built by WindowShapeRegion with
// radius 5 at that size, a caption label 29 pixels high across the full width, and a close glyph
// whose left edge is within 30 pixels of the right edge.
TEST_F(Dialogs, EachWindowIsSkinnedAtItsSize) {
  QWidget owner;
  TTipForm tip(dir_.File("none.tip"));
  TNotifyForm notify(&owner);
  TInputNameForm name(&owner);
  TFirstTimeForm first(&owner, Opener());
  TAboutForm about(&owner, Opener());
  const struct {
    TSkinnedDialog* window;
    QSize size;
  } cases[] = {{&tip, {444, 207}}, {&notify, {387, 174}}, {&name, {432, 148}}, {&first, {408, 536}}, {&about, {550, 421}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window->objectName().toStdString());
    EXPECT_EQ(c.window->size(), c.size);
    EXPECT_TRUE(c.window->windowFlags() & Qt::FramelessWindowHint);
    // The same shape function the window shape tests check, so the top-left pixel is cut here too.
    EXPECT_EQ(c.window->mask(), WindowShapeRegion(c.size.width(), c.size.height(), 5));
    EXPECT_FALSE(c.window->mask().contains(QPoint(0, 0)));  // the rounded top corner
    EXPECT_EQ(c.window->Label_Caption->geometry(), QRect(0, 0, c.size.width(), 29));
    EXPECT_EQ(c.window->DIBGlyphButton_Close->toolTip(), "Close");
    EXPECT_GT(c.window->DIBGlyphButton_Close->mapTo(c.window, QPoint(0, 0)).x(), c.size.width() - 30);
  }
  // Only the tip window stays on top, and it is not modal.
  EXPECT_TRUE(tip.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(tip.isModal());
}

// Next and Previous on the tip window wrap from the third tip to the first and back again. Without
// a tip file, the label shows a fixed heading that neither button changes.
TEST_F(Dialogs, TipWindowStepsThroughTheTipsWithWrapAround) {
  TTipForm tip(dir_.Write("vexlo.tip", "one\r\ntwo\r\nthree\r\n"));
  EXPECT_EQ(tip.Label_Tip->text(), "one");
  // The label's fixed size with word wrap is the area the shipped tips must fit in the next test.
  EXPECT_EQ(tip.Label_Tip->size(), QSize(217, 81));
  EXPECT_TRUE(tip.Label_Tip->wordWrap());
  tip.XiButton_Next->click();
  tip.XiButton_Next->click();
  EXPECT_EQ(tip.Label_Tip->text(), "three");
  tip.XiButton_Next->click();
  EXPECT_EQ(tip.Label_Tip->text(), "one");
  tip.XiButton_Previous->click();
  EXPECT_EQ(tip.Label_Tip->text(), "three");

  TTipForm empty(dir_.File("missing.tip"));
  EXPECT_EQ(empty.Label_Tip->text(), "Tip of the day");
  empty.XiButton_Next->click();
  empty.XiButton_Previous->click();
  EXPECT_EQ(empty.Label_Tip->text(), "Tip of the day");
}

// The loop runs Count times with one Next each, so every shipped tip is measured once, at the
// label's width of 217.
TEST_F(Dialogs, ShippedTipsFitTheTipLabel) {
  TTipForm tip;  // vexlo.tip beside the program
  ASSERT_GE(tip.Tips().Count(), 12);
  for (int i = 0; i < tip.Tips().Count(); ++i) {
    EXPECT_LE(tip.Label_Tip->heightForWidth(217), 81) << tip.Label_Tip->text().toStdString();
    tip.XiButton_Next->click();
  }
}

// Once connected to a main window, the tip is centred on it when shown, and each close by button,
// glyph or Escape sends WM_TIP_CLOSED through the sink.
TEST_F(Dialogs, TipWindowReportsItsClosingAndOpensTheWebsite) {
  QWidget main;
  main.setGeometry(100, 120, 606, 571);
  std::vector<Message> sent;
  const TTipForm::MessageSink sink = [&](uint32_t m, intptr_t w, intptr_t l) {
    sent.push_back({m, w, l});
    return intptr_t{0};
  };
  TTipForm tip(dir_.Write("vexlo.tip", "one\n"));
  tip.Connect(&main, sink, Opener());
  tip.show();
  EXPECT_EQ(tip.frameGeometry().center(), main.frameGeometry().center());
  tip.TBXCheckBox_DonotDisplay->setChecked(true);
  tip.XiButton_Close->click();
  EXPECT_FALSE(tip.isVisible());
  ASSERT_EQ(sent.size(), 1u);
  // wParam carries the state of the "do not display" check box: 1 when ticked, 0 after
  // SetDontDisplay(false).
  EXPECT_EQ(sent[0], (Message{WM_TIP_CLOSED, 1, 0}));
  // The message number is fixed at 2024.
  EXPECT_EQ(WM_TIP_CLOSED, 2024u);

  tip.SetDontDisplay(false);
  tip.show();
  tip.DIBGlyphButton_Close->click();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], (Message{WM_TIP_CLOSED, 0, 0}));
  tip.show();
  QTest::keyClick(&tip, Qt::Key_Escape);
  EXPECT_FALSE(tip.isVisible());
  EXPECT_EQ(sent.size(), 3u);
  tip.close();  // already closed: nothing more is reported
  EXPECT_EQ(sent.size(), 3u);

  tip.XiButton_Website->click();
  ASSERT_EQ(urls_.size(), 1u);
  EXPECT_EQ(urls_[0], QUrl(kTarnwellUrl));
  // With no main window and empty functions, a close sends nothing, so the count stays at 3.
  tip.Connect(nullptr, {}, {});
  tip.show();
  tip.XiButton_Close->click();
  EXPECT_EQ(sent.size(), 3u);
  // A main window that is gone hears nothing.
  auto gone = std::make_unique<QWidget>();
  // The owner is destroyed after connecting; a later close must still send nothing.
  tip.Connect(gone.get(), sink, Opener());
  gone.reset();
  tip.show();
  tip.XiButton_Close->click();
  EXPECT_EQ(sent.size(), 3u);
}

// Every modal window of the program, whatever its kind or owner, opens above the tip:
// while one is open the tip is not kept on top, neither for Qt nor for the window
// system; afterwards it is again, and it stays shown throughout.
TEST_F(Dialogs, TipWindowGivesWayToEveryModalWindow) {
  QWidget main;
  main.setGeometry(100, 120, 606, 571);
  main.show();
  TTipForm tip(dir_.Write("vexlo.tip", "one\n"));
  // No sink is given; this test only looks at the tip's on-top state and its position.
  tip.Connect(&main, {}, Opener());
  tip.show();
  // Both the widget's flag and its native window's flag must be set, since either one alone would
  // keep the tip above other windows.
  auto onTop = [&] {
    return bool(tip.windowFlags() & Qt::WindowStaysOnTopHint) &&
           bool(tip.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  };
  ASSERT_TRUE(onTop());
  // The modal windows differ in class and owner: two own dialogs owned by the main window, the
  // about box with no owner, and a plain QMessageBox. The tip's reaction can't rest on any one of
  // them.
  const std::function<std::unique_ptr<QDialog>()> modals[] = {
      [&] { return std::make_unique<TInputNameForm>(&main); },
      [&] { return std::make_unique<TNotifyForm>(&main); },
      [&] { return std::make_unique<TAboutForm>(nullptr, Opener()); },
      [&] { return std::make_unique<QMessageBox>(QMessageBox::Question, "Vexlo Pro", "Sure?", QMessageBox::Yes, &main); },
  };
  for (const auto& make : modals) {
    const std::unique_ptr<QDialog> modal = make();
    SCOPED_TRACE(modal->metaObject()->className());
    bool ran = false;
    // A zero-delay timer runs inside exec()'s event loop while the modal window is open. It checks
    // that the tip has dropped its on-top flag and is still shown, then rejects the window so exec
    // returns; ran proves the check took place.
    QTimer::singleShot(0, modal.get(), [&] {
      ran = true;
      EXPECT_FALSE(tip.windowFlags() & Qt::WindowStaysOnTopHint);
      EXPECT_FALSE(tip.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
      EXPECT_TRUE(tip.isVisible());
      modal->reject();
    });
    modal->exec();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(onTop());
    EXPECT_TRUE(tip.isVisible());
    // Giving the flag back must not move the tip away from the main window's centre.
    EXPECT_EQ(tip.frameGeometry().center(), main.frameGeometry().center());
  }
  // Nested modal windows: on top again only when the last one has closed.
  TNotifyForm outer(&main);
  // The inner box runs its own exec inside the outer one. After it closes, the outer window is
  // still open, so the tip must stay off top until the outer exec returns.
  QTimer::singleShot(0, &outer, [&] {
    QMessageBox inner(QMessageBox::Information, "Vexlo Pro", "Inner", QMessageBox::Ok, &outer);
    QTimer::singleShot(0, &inner, [&] { inner.accept(); });
    inner.exec();
    EXPECT_FALSE(onTop());
    outer.reject();
  });
  outer.exec();
  EXPECT_TRUE(onTop());
  // Shown while a modal window is open, it is not on top either.
  tip.close();
  TNotifyForm box(&main);
  QTimer::singleShot(0, &box, [&] {
    // A tip shown while a modal window is open must come up without the on-top flag.
    tip.show();
    EXPECT_FALSE(onTop());
    box.reject();
  });
  box.exec();
  EXPECT_TRUE(onTop());
}

// Answer codes: Ok gives 1, Cancel and the close glyph give 2, Escape and close() give 0;
// NotifyConfirmed is true only for 1.
TEST_F(Dialogs, NotifyAnswers) {
  QWidget owner;
  const struct {
    const char* action;
    uint8_t answer;
  } cases[] = {{"ok", 1}, {"cancel", 2}, {"glyph", 2}, {"escape", 0}, {"close", 0}};
  for (const auto& c : cases) {
    TNotifyForm notify(&owner);
    notify.Label_Info->setText(QStringLiteral("Would you want to clear the images library ?"));
    EXPECT_EQ(notify.Answer, 0);
    // open() shows the window modally without blocking, so the clicks below run straight from the
    // test.
    notify.open();
    const std::string action = c.action;
    if (action == "ok") notify.XiButton_Ok->click();
    else if (action == "cancel") notify.XiButton_Cancel->click();
    else if (action == "glyph") notify.DIBGlyphButton_Close->click();
    else if (action == "escape") QTest::keyClick(&notify, Qt::Key_Escape);
    else notify.close();
    EXPECT_FALSE(notify.isVisible()) << c.action;
    EXPECT_EQ(notify.Answer, c.answer) << c.action;
    EXPECT_EQ(NotifyConfirmed(notify.Answer), c.answer == 1) << c.action;
  }
  TNotifyForm layout(&owner);
  EXPECT_EQ(layout.Label_Info->size(), QSize(314, 89));
  EXPECT_GT(layout.XiButton_Ok->x(), layout.XiButton_Cancel->x());  // Ok rightmost
}

TEST_F(Dialogs, NamePromptRefusesEmptyAndControlCharactersAndTrimsNothing) {
  QWidget owner;
  TInputNameForm prompt(&owner);
  QStringList shown;
  // The prompt's information box is replaced by a collector, so each refusal can be counted and
  // read.
  prompt.showInformation = [&](const QString& text, const QString& caption) { shown << text + "|" + caption; };
  prompt.open();
  EXPECT_EQ(prompt.focusWidget(), prompt.FlatEdit_ImageName);
  EXPECT_EQ(prompt.FlatEdit_ImageName->width(), 401);
  // Empty text, a tab and a newline are all refused, as IsValidImageName refuses them. Each
  // refusal keeps the prompt open, leaves Accepted false and shows the message once.
  for (const QString& bad : {QString(), QStringLiteral("a\tb"), QStringLiteral("line\nbreak")}) {
    prompt.FlatEdit_ImageName->setText(bad);
    prompt.XiButton_Ok->click();
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_FALSE(prompt.Accepted);
  }
  ASSERT_EQ(shown.size(), 3);
  EXPECT_EQ(shown[0], "Please input a valid image name|Image Name");

  // Enter in the edit acts as Ok; one blank is a name.
  prompt.FlatEdit_ImageName->setText(QStringLiteral(" "));
  // Return in the edit accepts like Ok, and the name comes back untrimmed.
  QTest::keyClick(prompt.FlatEdit_ImageName, Qt::Key_Return);
  EXPECT_FALSE(prompt.isVisible());
  EXPECT_TRUE(prompt.Accepted);
  EXPECT_EQ(prompt.Name(), " ");
  EXPECT_EQ(shown.size(), 3);

  // A valid name is typed, yet Cancel, the glyph and Escape all close the prompt without accepting
  // it.
  for (const char* how : {"cancel", "glyph", "escape"}) {
    TInputNameForm p(&owner);
    p.FlatEdit_ImageName->setText(QStringLiteral("abc"));
    p.open();
    if (std::string(how) == "cancel") p.XiButton_Cancel->click();
    else if (std::string(how) == "glyph") p.DIBGlyphButton_Close->click();
    else QTest::keyClick(p.FlatEdit_ImageName, Qt::Key_Escape);
    EXPECT_FALSE(p.isVisible()) << how;
    EXPECT_FALSE(p.Accepted) << how;
  }
}

// The notice shows the intro text, two group boxes and one LinkLabel for each kFirstTimeLinks
// entry, in order. Each link has its caption, its group, a pointing-hand cursor and a click that
// opens its page beside the program.
TEST_F(Dialogs, FirstRunNoticeLinksOpenShippedPages) {
  QWidget owner;
  TFirstTimeForm notice(&owner, Opener());
  EXPECT_EQ(notice.Label_Intro->text().toStdString(), kFirstTimeIntro);
  const auto groups = notice.findChildren<QGroupBox*>();
  ASSERT_EQ(groups.size(), 2);
  ASSERT_EQ(notice.Links.size(), kFirstTimeLinks.size());
  for (size_t i = 0; i < kFirstTimeLinks.size(); ++i) {
    const FirstTimeLink& link = kFirstTimeLinks[i];
    LinkLabel* label = notice.Links[i];
    EXPECT_EQ(label->text().toStdString(), link.caption);
    // The cast assumes each link's direct parent is its group box.
    EXPECT_EQ(static_cast<QGroupBox*>(label->parentWidget())->title().toStdString(), link.group);
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(label, Qt::LeftButton);
    ASSERT_EQ(urls_.size(), i + 1);
    ExpectShippedPage(urls_[i], link.page);
  }
  // The first two links carry the CSS hint as tooltip.
  EXPECT_EQ(notice.Links[0]->toolTip().toStdString(), kCssLinkHint);
  EXPECT_EQ(notice.Links[1]->toolTip().toStdString(), kCssLinkHint);
  // Close is the default button, so Return on the notice closes it.
  EXPECT_TRUE(notice.XiButton_Close->isDefault());
  notice.open();
  QTest::keyClick(&notice, Qt::Key_Return);
  EXPECT_FALSE(notice.isVisible());
}

TEST_F(Dialogs, AboutBoxShowsMemoryAndSystemAndOpensItsLinks) {
  QWidget owner;
  TAboutForm about(&owner, Opener());
  // The label's text against /proc/meminfo: SystemInfo.MemoryLabelIsMemTotalOfProcMeminfo.
  EXPECT_EQ(about.Label_Memory->text().toStdString(), MemoryLabelText(TotalPhysicalMemory()));
  // The kernel release as uname reports it, with its trailing newline removed.
  std::string release = test::RunTool("uname -r").output;
  while (!release.empty() && release.back() == '\n') release.pop_back();
  ASSERT_FALSE(release.empty());
  // The release whole at the end of a line.
  const QStringList system = about.Label_WinVersion->text().split(QLatin1Char('\n'));
  // The last line is the release alone or ends in a blank and the release, so the release is never
  // split across lines.
  EXPECT_TRUE(system.back() == QString::fromStdString(release) ||
              system.back().endsWith(QString::fromStdString(" " + release)))
      << about.Label_WinVersion->text().toStdString();
  EXPECT_EQ(about.Panel1->size(), QSize(224, 379));
  EXPECT_EQ(about.AAScrollText1->geometry(), QRect(56, 200, 153, 169));
  EXPECT_EQ(about.FlatMemo1->size(), QSize(305, 41));
  EXPECT_EQ(about.FlatMemo1->document()->blockCount(), 6);
  // The fourth block of the notice, trailing blank included, is pinned exactly.
  EXPECT_EQ(about.FlatMemo1->document()->findBlockByNumber(3).text(), "DON'T BROADCAST ANY IMAGES CAPTURED FROM ");
  EXPECT_TRUE(about.FlatMemo1->isReadOnly());

  QTest::mouseClick(about.Label_Web, Qt::LeftButton);
  QTest::mouseClick(about.Label_Mail, Qt::LeftButton);
  ASSERT_EQ(urls_.size(), 2u);
  EXPECT_EQ(urls_[0], QUrl(kTarnwellUrl));
  EXPECT_EQ(urls_[1].scheme(), "mailto");
  EXPECT_EQ(urls_[1].path().toStdString(), kSupportMail);
  // The space in the subject is encoded as %20 in the fully encoded URL.
  EXPECT_TRUE(urls_[1].toString(QUrl::FullyEncoded).endsWith("?subject=Vexlo%20Pro%20Support"))
      << urls_[1].toString(QUrl::FullyEncoded).toStdString();
  EXPECT_EQ(about.Label_Mail->text().toStdString(), kSupportMail);

  // The credits move up one pixel per 30 ms step from the bottom of their view.
  const QTimer& timer = about.AAScrollText1->Timer();
  EXPECT_EQ(timer.interval(), 30);
  EXPECT_TRUE(timer.isActive());
  const int start = about.AAScrollText1->Scroller().TextTop();
  // The credits start just below their view, at its height of 169.
  EXPECT_EQ(start, 169);
  QSignalSpy ticks(&timer, &QTimer::timeout);
  // wait returns as soon as at least one timeout arrives within two seconds. TextTop must then
  // have dropped by exactly the number of ticks counted.
  ASSERT_TRUE(ticks.wait(2000));
  EXPECT_EQ(about.AAScrollText1->Scroller().TextTop(), start - static_cast<int>(ticks.count()));
}

// Splits each text at runs of whitespace and drops empty pieces, so word order can be compared
// whatever the line breaks.
QStringList WordsOf(const QStringList& texts) {
  QStringList words;
  for (const QString& t : texts) words << t.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
  return words;
}

TEST_F(Dialogs, AboutBoxCreditsFitTheirArea) {
  QWidget owner;
  TAboutForm about(&owner, Opener());
  const CreditsScrollText& credits = *about.AAScrollText1;
  ASSERT_EQ(credits.width(), 153);
  ASSERT_GE(credits.Texts().size(), 10);
  // Measured with the font the box paints them in.
  const QFontMetrics metrics = credits.fontMetrics();
  // Every broken line fits the 153-pixel view when measured in the font the credits are painted
  // in.
  for (const QString& line : credits.Lines())
    EXPECT_LE(metrics.horizontalAdvance(line), credits.width()) << line.toStdString();
  EXPECT_EQ(WordsOf(credits.Lines()), WordsOf(credits.Texts()));
  // The text height counts one line spacing per broken line.
  EXPECT_EQ(credits.TextHeight(), credits.Lines().size() * metrics.lineSpacing());

  // A text too wide for the view is shown in lines that fit, broken between words.
  const QStringList texts = {QStringLiteral("the quillon MPEG-2 decoder, the picture writers and the tools"),
                             QString(), QStringLiteral("short")};
  // A second credits view with the same font and view size; its lines are read after Start().
  CreditsScrollText wide(nullptr, texts);
  wide.setFont(credits.font());
  wide.setGeometry(0, 0, 153, 169);
  wide.Start();
  // More lines than texts shows that the long first text was broken.
  EXPECT_GT(wide.Lines().size(), texts.size());
  for (const QString& line : wide.Lines()) {
    EXPECT_LE(metrics.horizontalAdvance(line), 153) << line.toStdString();
    // Breaks fall between words, so no line keeps a leading or trailing blank.
    EXPECT_FALSE(line.startsWith(' ') || line.endsWith(' ')) << line.toStdString();
  }
  EXPECT_EQ(WordsOf(wide.Lines()), WordsOf(texts));
  EXPECT_EQ(wide.Lines().back(), "short");
  EXPECT_TRUE(wide.Lines().contains(QString()));  // the empty line between stays
}

// SetSystemText breaks the text into newline-separated lines itself. Each line fits the label's
// content width of 299, all words are kept in order, and all lines fit in the label's height.
TEST_F(Dialogs, AboutBoxSystemTextBreaksOnlyBetweenWords) {
  QWidget owner;
  TAboutForm about(&owner, Opener());
  QLabel& label = *about.Label_WinVersion;
  const int width = label.contentsRect().width();
  EXPECT_EQ(width, 299);
  const QFontMetrics metrics = label.fontMetrics();
  for (const char* text : {"Debian GNU/Linux 12 (bookworm) 6.18.44-fc-v1782",
                           "Ubuntu 24.04.1 LTS 6.8.0-45-generic-with-a-long-local-version",
                           "Fedora Linux 40 (Workstation Edition) 6.10.11-200.fc40.x86_64", "Linux 6.1.0-18-amd64",
                           "Linux"}) {
    SCOPED_TRACE(text);
    about.SetSystemText(QString::fromLatin1(text));
    // The label shows exactly these lines: it breaks nothing itself.
    EXPECT_FALSE(label.wordWrap());
    const QStringList lines = label.text().split(QLatin1Char('\n'));
    for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
    EXPECT_EQ(WordsOf(lines), WordsOf({QString::fromLatin1(text)}));
    EXPECT_LE(lines.size() * metrics.lineSpacing(), label.height());
  }
}

// Escape, Ok and the close glyph each hide the about box.
TEST_F(Dialogs, AboutBoxClosesByEscOkAndGlyph) {
  QWidget owner;
  for (const char* how : {"escape", "ok", "glyph"}) {
    TAboutForm about(&owner, Opener());
    about.open();
    ASSERT_TRUE(about.isVisible());
    if (std::string(how) == "escape") QTest::keyClick(&about, Qt::Key_Escape);
    else if (std::string(how) == "ok") about.XiButton_Ok->click();
    else about.DIBGlyphButton_Close->click();
    EXPECT_FALSE(about.isVisible()) << how;
  }
}

// The main window with the dialogs: the first-run notice at the first start, the Help
// menu, and the tip window's answer kept in options.dat.
class MainFormDialogs : public Dialogs {
 protected:
  // The main window's services are replaced so nothing leaves the test. Files are never chosen,
  // messages and URLs are collected, settings go to options.dat in the temporary folder, and the
  // display depth is 32.
  void SetUp() override {
    services_.openFileDialog = [](const QString&) { return QString(); };
    services_.showMessage = [this](const QString& text) { messages_ << text; };
    services_.openUrl = Opener();
    // No dialog really runs: its object name and whether it is modal are recorded, onDialog_ may
    // act on it, and it always returns Rejected.
    services_.execDialog = [this](QDialog& dialog) {
      ran_ << dialog.objectName();
      // A modal flag or an owner counts as modal here; the Help test expects every dialog run to
      // have one of them.
      modal_.push_back(dialog.isModal() || dialog.parentWidget() != nullptr);
      if (onDialog_) onDialog_(dialog);
      return int(QDialog::Rejected);
    };
    services_.decoderFolder = std::string(VEXLO_STUB_DIR) + "/stub_full";
    services_.settingsPath = dir_.File("options.dat");
    services_.displayDepth = 32;
  }
  // Each call starts a fresh main window sharing the same library_, tip_ and options.dat, so a
  // second start sees what the first one saved.
  std::unique_ptr<TVexlo_MainForm> Start() {
    return test::ShowMainForm(services_, library_, tip_);
  }
  std::string Setting(const char* key) { return IniFile(dir_.File("options.dat")).ReadString("Normal", key, "<none>"); }

  MainFormServices services_;
  QStringList messages_, ran_;
  std::vector<bool> modal_;
  std::function<void(QDialog&)> onDialog_;
  TImageForm library_;
  // dir_ is a base member and so exists before this file is written; the tip form reads its two
  // tips from it.
  TTipForm tip_{dir_.Write("vexlo.tip", "first tip\nsecond tip\n")};
};

// Without options.dat, the first start runs the first-run notice once and clears FirstTime. The
// file holds FirstTime=0 once that window has closed, and the second start runs no dialog.
TEST_F(MainFormDialogs, FirstStartShowsTheNoticeOnceAndClearsFirstTime) {
  {
    auto form = Start();
    EXPECT_EQ(ran_, QStringList{"FirstTimeForm"});
    EXPECT_FALSE(form->Settings().FirstTime);
    form->close();
  }
  EXPECT_EQ(Setting("FirstTime"), "0");
  ran_.clear();
  {
    auto form = Start();
    EXPECT_TRUE(ran_.isEmpty());
    form->close();
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(";").toStdString();
}

TEST_F(MainFormDialogs, HelpMenuOpensShippedPagesTheNoticeAndTheAboutBox) {
  // FirstTime=0 is written first, so no notice runs at start and ran_ holds only what the Help
  // menu opens.
  dir_.Write("options.dat", "[Normal]\nFirstTime=0\n");
  auto form = Start();
  auto& ui = form->Ui();
  // The Contents item and the Help button both open the shipped contents page.
  ui.TBXItem_Contents->trigger();
  ui.XiButton_Help->click();
  ASSERT_EQ(urls_.size(), 2u);
  ExpectShippedPage(urls_[0], kHelpContentsPage);
  ExpectShippedPage(urls_[1], kHelpContentsPage);

  // Every link of the notice shown by Help > Knowledge Base.
  urls_.clear();
  // The dialog is not really shown, so the links are clicked from the hook while execDialog holds
  // it.
  onDialog_ = [](QDialog& dialog) {
    auto& notice = dynamic_cast<TFirstTimeForm&>(dialog);
    for (LinkLabel* link : notice.Links) QTest::mouseClick(link, Qt::LeftButton);
  };
  ui.TBXItem_KnowledgeBase->trigger();
  ASSERT_EQ(urls_.size(), kFirstTimeLinks.size());
  for (size_t i = 0; i < urls_.size(); ++i) ExpectShippedPage(urls_[i], kFirstTimeLinks[i].page);

  onDialog_ = [](QDialog& dialog) {
    auto& about = dynamic_cast<TAboutForm&>(dialog);
    EXPECT_EQ(about.Label_Memory->text().toStdString(), MemoryLabelText(TotalPhysicalMemory()));
  };
  ui.TBXItem_About->trigger();
  // The notice from Knowledge Base and then the about box, and nothing else.
  EXPECT_EQ(ran_, (QStringList{"FirstTimeForm", "AboutForm"}));
  for (bool m : modal_) EXPECT_TRUE(m);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(";").toStdString();
}

TEST_F(MainFormDialogs, TipWindowAnswerIsKeptAndDecidesTheNextStart) {
  dir_.Write("options.dat", "[Normal]\nFirstTime=0\n");
  {
    auto form = Start();
    // options.dat has no ShowTip key, so the tip is shown at start, on its first tip.
    ASSERT_TRUE(tip_.isVisible());
    EXPECT_FALSE(tip_.DontDisplay());
    EXPECT_EQ(tip_.Label_Tip->text(), "first tip");
    tip_.XiButton_Website->click();
    ASSERT_EQ(urls_.size(), 1u);  // through the main window's opener
    tip_.TBXCheckBox_DonotDisplay->setChecked(true);
    tip_.XiButton_Close->click();
    // Closing with the box ticked turns ShowTip off in the window's settings at once.
    EXPECT_FALSE(form->Settings().ShowTip);
    // Help > Tip of The Day shows it again, checked as the setting says.
    form->Ui().TBXItem_Tip->trigger();
    EXPECT_TRUE(tip_.isVisible());
    EXPECT_TRUE(tip_.DontDisplay());
    tip_.XiButton_Close->click();
    form->close();
  }
  // The answer is in options.dat once the window has closed.
  EXPECT_EQ(Setting("ShowTip"), "0");
  {
    auto form = Start();
    // The next start reads ShowTip=0 and leaves the tip hidden.
    EXPECT_FALSE(tip_.isVisible());
    form->close();
  }
}

}  // namespace
}  // namespace vexlo
