// The main window's commands: the menu items, buttons and Alt letters wired to
// playback, the frame commands and the help and web links.
#include <QUrl>

#include "app/common/maker_addresses.h"
#include "app/common/minimize_application.h"
#include "app/dialogs/about_form.h"
#include "app/dialogs/first_time_form.h"
#include "app/dialogs/help_pages.h"
#include "app/mainwindow/alt_letters.h"
#include "app/mainwindow/main_form.h"
#include "app/tools/crop_image_form.h"
#include "app/tools/resize_image_form.h"

namespace vexlo {

// Each command runs inside RunCommand, so a failed save or export becomes a message. The four
// image formats share SaveFrame, the three HTML styles share ExportHtml, and the library save goes
// to the window's own SaveToImagesLibrary.
void TVexlo_MainForm::RunFrameCommand(FrameCommand command) {
  RunCommand([&] {
    FrameCommands& c = *frameCommands_;
    switch (command) {
      case FrameCommand::SaveToBmp: c.SaveFrame(SaveFormat::Bmp); break;
      case FrameCommand::SaveToJpg: c.SaveFrame(SaveFormat::Jpeg); break;
      case FrameCommand::SaveToPng: c.SaveFrame(SaveFormat::Png); break;
      case FrameCommand::SaveToGif: c.SaveFrame(SaveFormat::Gif); break;
      case FrameCommand::ExportPdf: c.ExportPdf(); break;
      case FrameCommand::ExportHtmlColor: c.ExportHtml(HtmlStyle::Color); break;
      case FrameCommand::ExportHtmlGrayscale: c.ExportHtml(HtmlStyle::Grayscale); break;
      case FrameCommand::ExportHtmlMono: c.ExportHtml(HtmlStyle::Mono); break;
      case FrameCommand::SaveToImagesLibrary: SaveToImagesLibrary(); break;
      // The hidden item: nothing is done.
      case FrameCommand::SaveToWbmp: break;
    }
  });
}

void TVexlo_MainForm::KnowledgeBaseClick() {
  // The dialog lives only for this call. Without execDialog in the services it is built and
  // discarded without being shown.
  TFirstTimeForm notice(this, services_.openUrl);
  if (services_.execDialog) services_.execDialog(notice);
}

void TVexlo_MainForm::AboutClick() {
  TAboutForm about(this, services_.openUrl);
  if (services_.execDialog) services_.execDialog(about);
}

// Captions and button states are read fresh on each call, so AltLetterTarget judges by what is on
// screen now. target.index refers to the menus list or the buttons array in the order gathered
// here.
bool TVexlo_MainForm::AltLetter(char letter) {
  const QList<QAction*> menus = ui_.TBXToolbar1->actions();
  std::vector<std::string> menuCaptions;
  for (QAction* a : menus) menuCaptions.push_back(a->text().toStdString());
  QPushButton* const buttons[] = {ui_.XiButton_Open,  ui_.XiButton_Play, ui_.XiButton_Pause, ui_.XiButton_Stop,
                                  ui_.XiButton_Frame, ui_.XiButton_Save, ui_.XiButton_Help};
  std::vector<AltButton> buttonCaptions;
  // A button counts as available only when it is both enabled and visible. The hidden or disabled
  // ones are passed as unavailable.
  for (QPushButton* b : buttons) buttonCaptions.push_back({b->text().toStdString(), b->isEnabled() && b->isVisible()});
  const AltTarget target = AltLetterTarget(letter, menuCaptions, buttonCaptions);
  switch (target.kind) {
    case AltTarget::Menu:
      // The menu bar's top-level action is made active, which selects that menu as if its title
      // had been chosen.
      ui_.TBXToolbar1->setActiveAction(menus[target.index]);
      return true;
    case AltTarget::Button:
      // click() emits clicked, so the button runs through the same connection, and the same
      // RunCommand wrapper, as a mouse click.
      buttons[target.index]->click();
      return true;
    case AltTarget::None: break;
  }
  return false;
}

void TVexlo_MainForm::ConnectCommands() {
  PlaybackControl* p = playback_.get();
  // Every handler connected through on is copied into a slot that runs it inside RunCommand, so
  // exceptions from buttons and menu items are shown instead of leaving a Qt slot.
  auto on = [this](auto* sender, auto signal, std::function<void()> f) {
    connect(sender, signal, this, [this, f] { RunCommand(f); });
  };
  // The video area's double-click is a plain callback rather than a signal, so it is wrapped in
  // RunCommand by hand.
  ui_.Image32_Main->onDoubleClick = [this, p] { RunCommand([p] { p->OpenVideo(); }); };

  on(ui_.DIBGlyphButton_Min, &QToolButton::clicked, [] { MinimizeApplication(); });
  // Both the caption's close glyph and File > Exit go through close(), and so through closeEvent's
  // save and cleanup.
  on(ui_.DIBGlyphButton_Close, &QToolButton::clicked, [this] { close(); });
  on(ui_.TBXItem_Exit, &QAction::triggered, [this] { close(); });

  on(ui_.XiButton_Open, &QPushButton::clicked, [p] { p->OpenVideo(); });
  on(ui_.TBXItem_Open, &QAction::triggered, [p] { p->OpenVideo(); });
  on(ui_.XiButton_Play, &QPushButton::clicked, [p] { p->StartPlayback(); });
  on(ui_.TBXItem_Play, &QAction::triggered, [p] { p->StartPlayback(); });
  on(ui_.XiButton_Pause, &QPushButton::clicked, [p] { p->PausePlayback(); });
  on(ui_.TBXItem_Pause, &QAction::triggered, [p] { p->PausePlayback(); });
  on(ui_.XiButton_Stop, &QPushButton::clicked, [p] { p->StopPlayback(); });
  on(ui_.TBXItem_Stop, &QAction::triggered, [p] { p->StopPlayback(); });
  on(ui_.XiButton_Frame, &QPushButton::clicked, [p] { p->StepOneFrame(); });
  on(ui_.TBXItem_DecodeOneFrame, &QAction::triggered, [p] { p->StepOneFrame(); });
  on(ui_.TBXItem_Beginning, &QAction::triggered, [p] { p->Beginning(); });
  // The popup opens just below the Save button's bottom-left corner. r.top() + r.height() is the
  // first row under the button, mapped to global coordinates.
  on(ui_.XiButton_Save, &QPushButton::clicked, [this] {
    const QRect r = ui_.XiButton_Save->rect();
    ui_.TBXPopupMenu_Save->popup(ui_.XiButton_Save->mapToGlobal(QPoint(r.left(), r.top() + r.height())));
  });

  // Each effect swaps the frame blitter used by playback. The layout's action group keeps exactly
  // one effect checked.
  on(ui_.TBXItem_RGB, &QAction::triggered, [p] { p->SetEffect(&RGBFrameBlitter); });
  on(ui_.TBXItem_Gray, &QAction::triggered, [p] { p->SetEffect(&GrayFrameBlitter); });
  on(ui_.TBXItem_Classic, &QAction::triggered, [p] { p->SetEffect(&ClassicFrameBlitter); });

  const std::pair<QAction*, int32_t> rates[] = {
      {ui_.TBXItem_24FPS, 24}, {ui_.TBXItem_25FPS, 25}, {ui_.TBXItem_29FPS, 29}, {ui_.TBXItem_30FPS, 30}};
  // rate = rate copies the structured binding into the lambda, since C++17 lambdas cannot capture
  // bindings directly. The rate goes both into the settings saved on close and to playback.
  for (auto [action, rate] : rates)
    on(action, &QAction::triggered, [this, p, rate = rate] {
      settings_.FrameRate = rate;
      p->SetFrameRate(rate);
    });
  QAction* aspects[] = {ui_.TBXItem_32, ui_.TBXItem_43, ui_.TBXItem_169, ui_.TBXItem_1851, ui_.TBXItem_2351};
  // n is stored as the aspect index that FormCreate reads back, so this array's order must match
  // the one there.
  for (int n = 0; n < 5; ++n)
    on(aspects[n], &QAction::triggered, [this, n] {
      settings_.AspectRatio = static_cast<uint8_t>(n);
      SetLetterbox(n);
    });

  // The tools run between MinimizeApplication and RestoreApplication; playback goes on.
  on(ui_.TBXItem_CropTool, &QAction::triggered, [this] {
    // The tool form is handed over as a factory rather than built here, together with the
    // services' dialog runner.
    RunPictureTool([this] { return std::make_unique<TCropImageForm>(services_.tools); }, services_.execDialog);
  });
  on(ui_.TBXItem_ResizeTool, &QAction::triggered, [this] {
    RunPictureTool([this] { return std::make_unique<TResizeImageForm>(services_.tools); }, services_.execDialog);
  });
  on(ui_.TBXItem_ShowImagesLibrary, &QAction::triggered, [this] { ShowImagesLibraryClick(); });
  on(ui_.TBXItem_Tip, &QAction::triggered, [this] { TipClick(); });

  // The Contents item and the Help button share one handler that opens the local contents page as
  // a file URL.
  const auto contents = [this] { OpenUrl(QUrl::fromLocalFile(QString::fromStdString(LocalPagePath(kHelpContentsPage)))); };
  on(ui_.TBXItem_Contents, &QAction::triggered, contents);
  on(ui_.XiButton_Help, &QPushButton::clicked, contents);
  on(ui_.TBXItem_KnowledgeBase, &QAction::triggered, [this] { KnowledgeBaseClick(); });
  on(ui_.TBXItem_About, &QAction::triggered, [this] { AboutClick(); });
  on(ui_.TBXItem_Update, &QAction::triggered, [this] { OpenUrl(QUrl(kUpdateUrl)); });
  on(ui_.TBXItem_Calderwick, &QAction::triggered, [this] { OpenUrl(QUrl(kCalderwickUrl)); });
  on(ui_.TBXItem_Tarnwell, &QAction::triggered, [this] { OpenUrl(QUrl(kTarnwellUrl)); });
  // The mail links are parsed with fromEncoded, so they are taken as already percent-encoded.
  on(ui_.TBXItem_TechSupport, &QAction::triggered, [this] { OpenUrl(QUrl::fromEncoded(kSupportMailLink)); });
  on(ui_.TBXItem_SalesSupport, &QAction::triggered, [this] { OpenUrl(QUrl::fromEncoded(kSalesMailLink)); });

  // Several items share a command. The Save popup's entries repeat the File menu's, and both
  // hidden WBMP items map to SaveToWbmp.
  const std::pair<QAction*, FrameCommand> commands[] = {
      {ui_.TBXItem_SaveToBMP, FrameCommand::SaveToBmp},
      {ui_.TBXItem_SaveToJPG, FrameCommand::SaveToJpg},
      {ui_.TBXItem_SaveToPNG, FrameCommand::SaveToPng},
      {ui_.TBXItem_SaveToGIF, FrameCommand::SaveToGif},
      {ui_.TBXItem_SaveToWBMP, FrameCommand::SaveToWbmp},
      {ui_.TBXItem_SaveToImagesLibrary, FrameCommand::SaveToImagesLibrary},
      {ui_.TBXItem_PDF, FrameCommand::ExportPdf},
      {ui_.TBXItem_HTMLColor, FrameCommand::ExportHtmlColor},
      {ui_.TBXItem_HTMLGrayscale, FrameCommand::ExportHtmlGrayscale},
      {ui_.TBXItem_HTMLMono, FrameCommand::ExportHtmlMono},
      {ui_.TBXItem_CaptureToLibrary, FrameCommand::SaveToImagesLibrary},
      {ui_.TBXItem_SaveToBitmap, FrameCommand::SaveToBmp},
      {ui_.TBXItem_SaveToJPEG, FrameCommand::SaveToJpg},
      {ui_.TBXItem_PopupSaveToPNG, FrameCommand::SaveToPng},
      {ui_.TBXItem_PopupSaveToGIF, FrameCommand::SaveToGif},
      {ui_.TBXItem_PopupSaveToWBMP, FrameCommand::SaveToWbmp},
  };
  // command = command copies the structured binding for the lambda, as with the rates above.
  for (auto [action, command] : commands)
    on(action, &QAction::triggered, [this, command = command] { RunFrameCommand(command); });
}

}  // namespace vexlo
