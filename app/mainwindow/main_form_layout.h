#pragma once
// The main window's controls, placed as the stored form lays them out: client area
// 606 x 571, the skin's caption band and borders (skin_metrics.h), Panel_Main
// (600 x 478) with the menu bar, the letterbox bars and the video area, and the
// 61-pixel control bar.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include "app/common/skin_widgets.h"
#include "app/playback/direct_draw_panel.h"

namespace vexlo {

inline constexpr int kMainClientWidth = 606;
inline constexpr int kMainClientHeight = 571;
inline constexpr int kMenuDockHeight = 28;

struct MainFormLayout {
  CaptionBand* Label_Caption;
  QToolButton* DIBGlyphButton_Min;
  QToolButton* DIBGlyphButton_Max;  // hidden
  QToolButton* DIBGlyphButton_Close;
  QWidget* Panel_Main;
  QMenuBar* TBXToolbar1;
  DragArea* Panel_Top;
  VideoArea* Image32_Main;
  DragArea* Panel_Bottom;
  TDirectDrawPanel* DirectDrawPanel_Player;
  DragArea* Panel_Controls;
  PositionSlider* DIBSlider1;
  QPushButton* XiButton_Open;
  QPushButton* XiButton_Play;
  QPushButton* XiButton_Pause;
  QPushButton* XiButton_Stop;
  QPushButton* XiButton_Frame;
  QPushButton* XiButton_Save;
  QPushButton* XiButton_Help;

  QAction* TBXItem_Open;
  QMenu* TBXSubmenu_Save;
  QAction* TBXItem_SaveToBMP;
  QAction* TBXItem_SaveToJPG;
  QAction* TBXItem_SaveToPNG;
  QAction* TBXItem_SaveToGIF;
  QAction* TBXItem_SaveToWBMP;  // hidden
  QAction* TBXItem_SaveToImagesLibrary;
  QMenu* TBXSubmenu_Export;
  QAction* TBXItem_PDF;
  QMenu* TBXSubmenu_HTML;
  QAction* TBXItem_HTMLColor;      // tag 0
  QAction* TBXItem_HTMLGrayscale;  // tag 1
  QAction* TBXItem_HTMLMono;       // tag 2
  QAction* TBXItem_Exit;

  QAction* TBXItem_Play;
  QAction* TBXItem_Pause;
  QAction* TBXItem_Stop;
  QAction* TBXItem_DecodeOneFrame;
  QAction* TBXItem_Beginning;
  QMenu* TBXSubmenu_Effects;
  QAction* TBXItem_RGB;
  QAction* TBXItem_Gray;
  QAction* TBXItem_Classic;
  QMenu* TBXSubmenu_FrameRate;
  QAction* TBXItem_24FPS;
  QAction* TBXItem_25FPS;
  QAction* TBXItem_29FPS;
  QAction* TBXItem_30FPS;
  QMenu* TBXSubmenu_AspectRatio;
  QAction* TBXItem_32;
  QAction* TBXItem_43;
  QAction* TBXItem_169;
  QAction* TBXItem_1851;
  QAction* TBXItem_2351;

  QAction* TBXItem_ShowImagesLibrary;
  QAction* TBXItem_CropTool;
  QAction* TBXItem_ResizeTool;
  QAction* TBXItem_ConfigureTools;  // hidden

  QAction* TBXItem_Contents;
  QAction* TBXItem_KnowledgeBase;
  QAction* TBXItem_Tip;
  QAction* TBXItem_Update;
  QAction* TBXItem_Calderwick;
  QAction* TBXItem_Tarnwell;
  QAction* TBXItem_TechSupport;
  QAction* TBXItem_SalesSupport;
  QAction* TBXItem_About;

  QMenu* TBXPopupMenu_Save;
  QAction* TBXItem_CaptureToLibrary;
  QAction* TBXItem_SaveToBitmap;
  QAction* TBXItem_SaveToJPEG;
  QAction* TBXItem_PopupSaveToPNG;
  QAction* TBXItem_PopupSaveToGIF;
  QAction* TBXItem_PopupSaveToWBMP;  // hidden
};

// Builds every control on form. surfaceBits is the video surface depth.
MainFormLayout BuildMainFormLayout(QWidget* form, int surfaceBits);

// Sets both letterbox bars to h and the video area between them to 450 - 2h.
void ApplyLetterbox(MainFormLayout& ui, int barHeight);

}  // namespace vexlo
