/*
 * Builds the main window's fixed-size widget tree and returns pointers to its controls in a
 * MainFormLayout. It creates a caption band with glyph buttons, then a black panel holding the
 * menu bar, the two letterbox bars and the video area with its player surface, then a controls
 * panel with the slider and seven buttons beneath. Menus are added in the order File, Playback,
 * View, Tools, Help, followed by the Save button's popup, and the window reads the top-level menus
 * in that order for Alt letters. ApplyLetterbox divides the video panel's height and is used both
 * here and by the window for the chosen ratio.
 */
#include "app/mainwindow/main_form_layout.h"

#include <QActionGroup>

#include "app/common/application_title.h"
#include "app/common/skin_metrics.h"
#include "app/mainwindow/playback_rules.h"

namespace vexlo {

namespace {

// A widget shortcut context limits an item's shortcut to when its own menu has focus, so no item
// claims a key window-wide.
QAction* Item(QMenu* menu, const QString& text, const char* name) {
  QAction* a = menu->addAction(text);
  a->setObjectName(name);
  a->setShortcutContext(Qt::WidgetShortcut);
  return a;
}

// The group is exclusive by default in Qt, so checking one radio item unchecks the others in its
// group.
QAction* Radio(QMenu* menu, QActionGroup* group, const QString& text, const char* name, bool checked) {
  QAction* a = Item(menu, text, name);
  a->setCheckable(true);
  a->setChecked(checked);
  group->addAction(a);
  return a;
}

// All buttons sit in one row at y = 32, each 80 by 24.
QPushButton* Button(QWidget* parent, const QString& text, const char* name, int x, bool enabled) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setGeometry(x, 32, 80, 24);
  // No button takes focus, so keys keep reaching the window's event filter instead of a button.
  b->setFocusPolicy(Qt::NoFocus);
  b->setEnabled(enabled);
  // The window gives Alt letters out itself (alt_letters.h): a button's own shortcut
  // would clash with the menu bar's.
  b->setShortcut(QKeySequence());
  return b;
}

}  // namespace

MainFormLayout BuildMainFormLayout(QWidget* form, int surfaceBits) {
  // Value-initialised, so any control not built below stays null.
  MainFormLayout ui{};
  // The size is fixed here; ShapeWindow and the placement code work from this width and height.
  form->setFixedSize(kMainClientWidth, kMainClientHeight);
  QPalette pal = form->palette();
  pal.setColor(QPalette::Window, kSkinFace);
  form->setPalette(pal);
  form->setAutoFillBackground(true);
  form->setFont(SkinFont(QStringLiteral("Trebuchet MS"), 12));

  ui.Label_Caption = new CaptionBand(form, QString::fromUtf8(kApplicationTitle));
  ui.Label_Caption->setObjectName("Label_Caption");
  ui.Label_Caption->setGeometry(0, 0, kMainClientWidth, kSkinCaptionHeight);
  // The glyph buttons are placed from the right edge inside the border: close at one button step,
  // minimize at two, and the hidden maximize at three.
  ui.DIBGlyphButton_Min = Glyph(ui.Label_Caption, QStringLiteral("_"), QStringLiteral("Minimiaze"),
                                "DIBGlyphButton_Min", kMainClientWidth - kSkinBorder - 2 * kSkinButtonStep);
  ui.DIBGlyphButton_Max = Glyph(ui.Label_Caption, QStringLiteral("\u25a1"), QStringLiteral("Maximize"),
                                "DIBGlyphButton_Max", kMainClientWidth - kSkinBorder - 3 * kSkinButtonStep);
  ui.DIBGlyphButton_Max->hide();
  ui.DIBGlyphButton_Close = Glyph(ui.Label_Caption, QStringLiteral("x"), QStringLiteral("Close"),
                                  "DIBGlyphButton_Close", kMainClientWidth - kSkinBorder - kSkinButtonStep);

  ui.Panel_Main = new QWidget(form);
  ui.Panel_Main->setObjectName("Panel_Main");
  // The main panel is 600 by 478 below the caption, and the controls panel starts at caption
  // height + 478, directly beneath it.
  ui.Panel_Main->setGeometry(kSkinBorder, kSkinCaptionHeight, 600, 478);
  ui.Panel_Main->setAutoFillBackground(true);
  QPalette black = ui.Panel_Main->palette();
  black.setColor(QPalette::Window, Qt::black);
  ui.Panel_Main->setPalette(black);

  ui.TBXToolbar1 = new QMenuBar(ui.Panel_Main);
  ui.TBXToolbar1->setObjectName("TBXToolbar1");
  ui.TBXToolbar1->setGeometry(0, 0, 600, kMenuDockHeight);
  // A fixed size: under X11 the bar would otherwise size itself down to 0 height once
  // shown, leaving the strip black.
  ui.TBXToolbar1->setFixedSize(600, kMenuDockHeight);
  ui.TBXToolbar1->setNativeMenuBar(false);
  ui.TBXToolbar1->setFocusPolicy(Qt::NoFocus);
  ui.TBXToolbar1->setStyleSheet(QStringLiteral("QMenuBar { background: #e8e8e8; color: black; }"));

  ui.Panel_Top = new DragArea(ui.Panel_Main);
  ui.Panel_Top->setObjectName("Panel_Top");
  ui.Image32_Main = new VideoArea(ui.Panel_Main);
  ui.Image32_Main->setObjectName("Image32_Main");
  ui.Panel_Bottom = new DragArea(ui.Panel_Main);
  ui.Panel_Bottom->setObjectName("Panel_Bottom");
  // The player surface is a child of the video area and starts hidden, created with the bit count
  // chosen from the display depth.
  ui.DirectDrawPanel_Player = new TDirectDrawPanel(ui.Image32_Main, surfaceBits);
  ui.DirectDrawPanel_Player->setObjectName("DirectDrawPanel_Player");
  ui.DirectDrawPanel_Player->hide();
  // A bar height of 25 gives a starting geometry. FormCreate applies the height for the saved
  // aspect ratio.
  ApplyLetterbox(ui, 25);

  ui.Panel_Controls = new DragArea(form, kSkinFace);
  ui.Panel_Controls->setObjectName("Panel_Controls");
  ui.Panel_Controls->setGeometry(kSkinBorder, kSkinCaptionHeight + 478, 600, 61);
  ui.DIBSlider1 = new PositionSlider(ui.Panel_Controls);
  ui.DIBSlider1->setObjectName("DIBSlider1");
  // The 522-pixel slider is centred: (600 - 522) / 2 = 39 pixels on each side. It starts disabled
  // on a 0 to 100 range.
  ui.DIBSlider1->setGeometry((600 - 522) / 2, 6, 522, 20);
  ui.DIBSlider1->setRange(0, 100);
  ui.DIBSlider1->setValue(0);
  ui.DIBSlider1->setEnabled(false);
  // Button x positions step by width 80 plus a 6-pixel gap: 2, 88, 174, 260, 346, 432, 518. The
  // last button ends at 598, inside the 600-pixel panel.
  const int step = 80 + 6;
  int x = 2;
  // Only Open and Help start enabled. Play, Pause, Stop, Frame and Save start disabled.
  ui.XiButton_Open = Button(ui.Panel_Controls, QStringLiteral("&Open"), "XiButton_Open", x, true);
  ui.XiButton_Play = Button(ui.Panel_Controls, QStringLiteral("&Play"), "XiButton_Play", x += step, false);
  ui.XiButton_Pause = Button(ui.Panel_Controls, QStringLiteral("Pa&use"), "XiButton_Pause", x += step, false);
  ui.XiButton_Stop = Button(ui.Panel_Controls, QStringLiteral("&Stop"), "XiButton_Stop", x += step, false);
  ui.XiButton_Frame = Button(ui.Panel_Controls, QStringLiteral("&Frame"), "XiButton_Frame", x += step, false);
  ui.XiButton_Save = Button(ui.Panel_Controls, QStringLiteral("&Save"), "XiButton_Save", x += step, false);
  ui.XiButton_Help = Button(ui.Panel_Controls, QStringLiteral("&Help"), "XiButton_Help", x += step, true);

  // File
  QMenu* file = ui.TBXToolbar1->addMenu(QStringLiteral("&File"));
  ui.TBXItem_Open = Item(file, QStringLiteral("&Open"), "TBXItem_Open");
  ui.TBXSubmenu_Save = file->addMenu(QStringLiteral("&Save"));
  ui.TBXItem_SaveToBMP = Item(ui.TBXSubmenu_Save, QStringLiteral("to &BMP"), "TBXItem_SaveToBMP");
  ui.TBXItem_SaveToJPG = Item(ui.TBXSubmenu_Save, QStringLiteral("to &JPG"), "TBXItem_SaveToJPG");
  ui.TBXItem_SaveToPNG = Item(ui.TBXSubmenu_Save, QStringLiteral("to &PNG"), "TBXItem_SaveToPNG");
  ui.TBXItem_SaveToGIF = Item(ui.TBXSubmenu_Save, QStringLiteral("to &GIF"), "TBXItem_SaveToGIF");
  ui.TBXItem_SaveToWBMP = Item(ui.TBXSubmenu_Save, QStringLiteral("to &WBMP"), "TBXItem_SaveToWBMP");
  // The WBMP item is hidden but still connected to a command by the window.
  ui.TBXItem_SaveToWBMP->setVisible(false);
  ui.TBXItem_SaveToImagesLibrary = Item(file, QStringLiteral("Save to &Images Library"), "TBXItem_SaveToImagesLibrary");
  ui.TBXSubmenu_Export = file->addMenu(QStringLiteral("&Export"));
  ui.TBXItem_PDF = Item(ui.TBXSubmenu_Export, QStringLiteral("&PDF"), "TBXItem_PDF");
  ui.TBXSubmenu_HTML = ui.TBXSubmenu_Export->addMenu(QStringLiteral("&HTML"));
  ui.TBXItem_HTMLColor = Item(ui.TBXSubmenu_HTML, QStringLiteral("Color"), "TBXItem_HTMLColor");
  // Data values 0, 1 and 2 tag the three HTML styles in menu order. The window picks the export
  // style by FrameCommand.
  ui.TBXItem_HTMLColor->setData(0);
  ui.TBXItem_HTMLGrayscale = Item(ui.TBXSubmenu_HTML, QStringLiteral("Grayscale"), "TBXItem_HTMLGrayscale");
  ui.TBXItem_HTMLGrayscale->setData(1);
  ui.TBXItem_HTMLMono = Item(ui.TBXSubmenu_HTML, QStringLiteral("Mono"), "TBXItem_HTMLMono");
  ui.TBXItem_HTMLMono->setData(2);
  file->addSeparator();
  ui.TBXItem_Exit = Item(file, QStringLiteral("E&xit"), "TBXItem_Exit");

  // Playback
  QMenu* playback = ui.TBXToolbar1->addMenu(QStringLiteral("&Playback"));
  ui.TBXItem_Play = Item(playback, QStringLiteral("&Play"), "TBXItem_Play");
  ui.TBXItem_Pause = Item(playback, QStringLiteral("P&ause"), "TBXItem_Pause");
  ui.TBXItem_Stop = Item(playback, QStringLiteral("&Stop"), "TBXItem_Stop");
  ui.TBXItem_DecodeOneFrame = Item(playback, QStringLiteral("&Decode One Frame"), "TBXItem_DecodeOneFrame");
  ui.TBXItem_Beginning = Item(playback, QStringLiteral("&Beginning"), "TBXItem_Beginning");
  playback->addSeparator();
  ui.TBXSubmenu_Effects = playback->addMenu(QStringLiteral("&Effects"));
  // The action groups are parented to form, so they live as long as the window.
  auto* effects = new QActionGroup(form);
  // RGB Style starts checked, matching the RGB blitter that FormCreate installs.
  ui.TBXItem_RGB = Radio(ui.TBXSubmenu_Effects, effects, QStringLiteral("&RGB Style"), "TBXItem_RGB", true);
  ui.TBXItem_Gray = Radio(ui.TBXSubmenu_Effects, effects, QStringLiteral("&Gray Style"), "TBXItem_Gray", false);
  ui.TBXItem_Classic = Radio(ui.TBXSubmenu_Effects, effects, QStringLiteral("&Classic Style"), "TBXItem_Classic", false);
  ui.TBXSubmenu_FrameRate = playback->addMenu(QStringLiteral("&Frame Rate"));
  auto* rates = new QActionGroup(form);
  // 24 FPS starts checked, and FormCreate checks the saved rate's item when it is one of the four.
  ui.TBXItem_24FPS = Radio(ui.TBXSubmenu_FrameRate, rates, QStringLiteral("24 FPS"), "TBXItem_24FPS", true);
  ui.TBXItem_25FPS = Radio(ui.TBXSubmenu_FrameRate, rates, QStringLiteral("25 FPS"), "TBXItem_25FPS", false);
  ui.TBXItem_29FPS = Radio(ui.TBXSubmenu_FrameRate, rates, QStringLiteral("29 FPS"), "TBXItem_29FPS", false);
  ui.TBXItem_30FPS = Radio(ui.TBXSubmenu_FrameRate, rates, QStringLiteral("30 FPS"), "TBXItem_30FPS", false);
  ui.TBXSubmenu_AspectRatio = playback->addMenu(QStringLiteral("&Aspect Ratio"));
  auto* aspects = new QActionGroup(form);
  ui.TBXItem_32 = Radio(ui.TBXSubmenu_AspectRatio, aspects, QStringLiteral("Normal Screen 3:2"), "TBXItem_32", false);
  ui.TBXItem_43 = Radio(ui.TBXSubmenu_AspectRatio, aspects, QStringLiteral("Normal Screen 4:3"), "TBXItem_43", false);
  // 16:9 starts checked. It is index 2 in the aspect arrays that FormCreate and ConnectCommands
  // use.
  ui.TBXItem_169 = Radio(ui.TBXSubmenu_AspectRatio, aspects, QStringLiteral("Widescreen 16:9"), "TBXItem_169", true);
  ui.TBXItem_1851 = Radio(ui.TBXSubmenu_AspectRatio, aspects, QStringLiteral("Anamorphic Widescreen 1.85:1"), "TBXItem_1851", false);
  ui.TBXItem_2351 = Radio(ui.TBXSubmenu_AspectRatio, aspects, QStringLiteral("Anamorphic Widescreen 2.35:1"), "TBXItem_2351", false);

  // View
  QMenu* view = ui.TBXToolbar1->addMenu(QStringLiteral("&View"));
  ui.TBXItem_ShowImagesLibrary = Item(view, QStringLiteral("&Images Library"), "TBXItem_ShowImagesLibrary");
  ui.TBXItem_ShowImagesLibrary->setCheckable(true);
  // The item starts checked, and FormCreate resets it from the ShowImagesLibrary setting.
  ui.TBXItem_ShowImagesLibrary->setChecked(true);

  // Tools
  QMenu* tools = ui.TBXToolbar1->addMenu(QStringLiteral("&Tools"));
  ui.TBXItem_CropTool = Item(tools, QStringLiteral("&Crop Tool"), "TBXItem_CropTool");
  ui.TBXItem_ResizeTool = Item(tools, QStringLiteral("&Resize Tool"), "TBXItem_ResizeTool");
  // The separator and Configure Tools are built but hidden, so the Tools menu shows only the crop
  // and resize tools.
  QAction* toolsSeparator = tools->addSeparator();
  toolsSeparator->setVisible(false);
  ui.TBXItem_ConfigureTools = Item(tools, QStringLiteral("&Configure Tools"), "TBXItem_ConfigureTools");
  ui.TBXItem_ConfigureTools->setVisible(false);

  // Help
  QMenu* help = ui.TBXToolbar1->addMenu(QStringLiteral("&Help"));
  ui.TBXItem_Contents = Item(help, QStringLiteral("&Contents"), "TBXItem_Contents");
  ui.TBXItem_KnowledgeBase = Item(help, QStringLiteral("&Knowledge Base"), "TBXItem_KnowledgeBase");
  ui.TBXItem_Tip = Item(help, QStringLiteral("&Tip of The Day"), "TBXItem_Tip");
  help->addSeparator();
  ui.TBXItem_Update = Item(help, QStringLiteral("&Free Update"), "TBXItem_Update");
  ui.TBXItem_Calderwick = Item(help, QStringLiteral("C&alderwick Homepage"), "TBXItem_Calderwick");
  ui.TBXItem_Tarnwell = Item(help, QStringLiteral("&Tarnwell Homepage"), "TBXItem_Tarnwell");
  ui.TBXItem_TechSupport = Item(help, QStringLiteral("Tech &Support"), "TBXItem_TechSupport");
  ui.TBXItem_SalesSupport = Item(help, QStringLiteral("S&ales Support"), "TBXItem_SalesSupport");
  help->addSeparator();
  ui.TBXItem_About = Item(help, QStringLiteral("&About"), "TBXItem_About");

  // The Save button's popup
  ui.TBXPopupMenu_Save = new QMenu(form);
  // The popup is parented to the form rather than the menu bar, so it does not appear among the
  // top-level menus read for Alt letters.
  ui.TBXPopupMenu_Save->setObjectName("TBXPopupMenu_Save");
  ui.TBXItem_CaptureToLibrary = Item(ui.TBXPopupMenu_Save, QStringLiteral("&Capture and Save to Images Library"), "TBXItem_CaptureToLibrary");
  ui.TBXItem_SaveToBitmap = Item(ui.TBXPopupMenu_Save, QStringLiteral("Save to &Bitmap"), "TBXItem_SaveToBitmap");
  ui.TBXItem_SaveToJPEG = Item(ui.TBXPopupMenu_Save, QStringLiteral("Save to &JPEG"), "TBXItem_SaveToJPEG");
  ui.TBXItem_PopupSaveToPNG = Item(ui.TBXPopupMenu_Save, QStringLiteral("Save to &PNG"), "TBXItem_PopupSaveToPNG");
  ui.TBXItem_PopupSaveToGIF = Item(ui.TBXPopupMenu_Save, QStringLiteral("Save to &GIF"), "TBXItem_PopupSaveToGIF");
  ui.TBXItem_PopupSaveToWBMP = Item(ui.TBXPopupMenu_Save, QStringLiteral("Save to &WBMP"), "TBXItem_PopupSaveToWBMP");
  // As in the File menu, the popup's WBMP item is built hidden.
  ui.TBXItem_PopupSaveToWBMP->setVisible(false);
  return ui;
}

void ApplyLetterbox(MainFormLayout& ui, int h) {
  // The two bars take 2h of kLetterboxTotal and the video area takes the rest, so the three
  // heights always add up to kLetterboxTotal. For h = 25, the top bar starts at kMenuDockHeight,
  // the video area at kMenuDockHeight + 25, and the bottom bar at kMenuDockHeight + 25 + area. The
  // player surface fills the video area from its own origin.
  const int area = kLetterboxTotal - 2 * h;
  ui.Panel_Top->setGeometry(0, kMenuDockHeight, 600, h);
  ui.Image32_Main->setGeometry(0, kMenuDockHeight + h, 600, area);
  ui.Panel_Bottom->setGeometry(0, kMenuDockHeight + h + area, 600, h);
  ui.DirectDrawPanel_Player->setGeometry(0, 0, 600, area);
}

}  // namespace vexlo
