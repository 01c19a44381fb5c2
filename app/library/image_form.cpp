/*
 * Builds the library window by hand. The caption band shows only a close button, above a menu bar,
 * the list, and a black panel holding the preview and a see-larger link. AddEntryCommands builds
 * three copies of the entry-command group (Action menu, preview popup, list popup), each enabled
 * as a whole. Every user action becomes a message through Send, which does nothing until Connect
 * sets a handler. Entry commands also require CurrentEntry to be other than -1, and the main
 * window keeps that value.
 */
#include "app/library/image_form.h"

#include <QPainter>
#include <QTimer>

#include "app/common/bitmap_image.h"
#include "app/common/link_label.h"
#include "app/common/shape_window.h"
#include "app/common/skin_metrics.h"
#include "app/common/window_messages.h"

namespace vexlo {

namespace {

// Sizes in pixels. The see-larger link takes the panel height left below the preview after the
// insets and a 2-pixel gap.
constexpr int kPanelHeight = 230;
constexpr int kPanelInset = 7;
constexpr int kPreviewSize = 198;

// The row icon of ImageList1: a small framed picture.
QIcon RowIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QColor(0x40, 0x40, 0x48));
  p.setBrush(QColor(0x9c, 0xc8, 0xf0));
  p.drawRect(1, 2, 13, 11);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x3c, 0x8c, 0x3c));
  p.drawPolygon(QPolygon({QPoint(2, 12), QPoint(6, 7), QPoint(9, 10), QPoint(11, 8), QPoint(14, 12)}));
  return QIcon(pixmap);
}

}  // namespace

TImageForm::TImageForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName("ImageForm");
  setWindowTitle(QStringLiteral("Images Library"));
  setFixedSize(kImageFormWidth, kImageFormHeight);
  setStyleSheet(QStringLiteral("QWidget#ImageForm { background-color: #e8e8e8; }"));
  setAttribute(Qt::WA_StyledBackground, true);
  setFont(SkinFont(QStringLiteral("Trebuchet MS"), 12));
  rowIcon_ = RowIcon();

  Label_Caption = new CaptionBand(this, windowTitle());
  Label_Caption->setObjectName("Label_Caption");
  Label_Caption->setGeometry(0, 0, kImageFormWidth, kSkinCaptionHeight);
  DIBGlyphButton_Close = Glyph(Label_Caption, QStringLiteral("x"), QStringLiteral("Close"), "DIBGlyphButton_Close",
                               kImageFormWidth - kSkinBorder - kSkinButtonStep);
  DIBGlyphButton_Min = Glyph(Label_Caption, QStringLiteral("_"), QStringLiteral("Minimize"), "DIBGlyphButton_Min",
                             kImageFormWidth - kSkinBorder - 3 * kSkinButtonStep);
  DIBGlyphButton_Max = Glyph(Label_Caption, QStringLiteral("\u25a1"), QStringLiteral("Maximize"),
                             "DIBGlyphButton_Max", kImageFormWidth - kSkinBorder - 2 * kSkinButtonStep);
  DIBGlyphButton_Min->hide();
  DIBGlyphButton_Max->hide();
  // Close does not close the window here; it only reports WM_LIBRARY_CLOSED.
  connect(DIBGlyphButton_Close, &QToolButton::clicked, this, [this] { Send(WM_LIBRARY_CLOSED, 0, 0); });

  const int inner = kImageFormWidth - 2 * kSkinBorder;
  TBXToolbar1 = new QMenuBar(this);
  TBXToolbar1->setObjectName("TBXToolbar1");
  // Keeps the menu bar inside the frameless window instead of handing it to a platform menu bar.
  TBXToolbar1->setNativeMenuBar(false);
  TBXSubmenuItem_Edit = TBXToolbar1->addMenu(QStringLiteral("&Edit"));
  TBXItem_Delete = TBXSubmenuItem_Edit->addAction(QStringLiteral("&Delete"));
  TBXItem_Clear = TBXSubmenuItem_Edit->addAction(QStringLiteral("&Clear"));
  TBXSubmenuItem_Action = TBXToolbar1->addMenu(QStringLiteral("&Action"));
  TBXToolbar1->setGeometry(kSkinBorder, kSkinCaptionHeight, inner, TBXToolbar1->sizeHint().height());
  // The list fills the space between the menu bar and the panel, and the panel sits against the
  // bottom border.
  const int listTop = kSkinCaptionHeight + TBXToolbar1->height();
  const int panelTop = kImageFormHeight - kSkinBorder - kPanelHeight;

  ListView1 = new LibraryListView(this);
  ListView1->setObjectName("ListView1");
  ListView1->setGeometry(kSkinBorder, listTop, inner, panelTop - listTop);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(kSkinBorder, panelTop, inner, kPanelHeight);
  Panel1->setAutoFillBackground(true);
  QPalette black = Panel1->palette();
  black.setColor(QPalette::Window, Qt::black);
  Panel1->setPalette(black);
  Image_Preview = new QLabel(Panel1);
  Image_Preview->setObjectName("Image_Preview");
  Image_Preview->setGeometry(kPanelInset, kPanelInset, kPreviewSize, kPreviewSize);
  Image_Preview->setAlignment(Qt::AlignCenter);
  Image_Preview->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* seeLarger = new LinkLabel(QStringLiteral("Click to see larger image"), Panel1);
  Label_SeeLarger = seeLarger;
  Label_SeeLarger->setObjectName("Label_SeeLarger");
  QFont bold = Label_SeeLarger->font();
  bold.setBold(true);
  Label_SeeLarger->setFont(bold);
  QPalette white = Label_SeeLarger->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  Label_SeeLarger->setPalette(white);
  Label_SeeLarger->setAlignment(Qt::AlignCenter);
  // Worked out: y = 7 + 198 + 2 = 207 and height = 230 − 14 − 198 − 2 = 16.
  Label_SeeLarger->setGeometry(kPanelInset, kPanelInset + kPreviewSize + 2, kPreviewSize,
                               kPanelHeight - 2 * kPanelInset - kPreviewSize - 2);
  // Goes through SendCommand, so a click sends nothing while no entry is current.
  seeLarger->onClick = [this] { SendCommand(kLibraryView); };

  TBXPopupMenu_ImagePreview = new QMenu(this);
  TBXPopupMenu_ImagePreview->setObjectName("TBXPopupMenu_ImagePreview");
  TBXPopupMenu_ListView = new QMenu(this);
  TBXPopupMenu_ListView->setObjectName("TBXPopupMenu_ListView");
  entryCommands_[kActionMenu] = AddEntryCommands(TBXSubmenuItem_Action);
  entryCommands_[kPreviewMenu] = AddEntryCommands(TBXPopupMenu_ImagePreview);
  entryCommands_[kListMenu] = AddEntryCommands(TBXPopupMenu_ListView);
  // All three copies start disabled until a row is clicked.
  for (EntryCommandCopy copy : {kActionMenu, kPreviewMenu, kListMenu}) SetEntryCommandsEnabled(copy, false);

  connect(TBXItem_Delete, &QAction::triggered, this, [this] {
    // Acts on the first selected row only; nothing is sent without a selection.
    if (const int row = ListView1->FirstSelectedRow(); row >= 0) Send(WM_LIBRARY_ENTRY, row, kEntryDelete);
  });
  connect(TBXItem_Clear, &QAction::triggered, this, [this] {
    // Sends row 0 with the clear action, and only when the list has rows.
    if (ListView1->topLevelItemCount() > 0) Send(WM_LIBRARY_ENTRY, 0, kEntryClear);
  });
  connect(Image_Preview, &QWidget::customContextMenuRequested, this, [this](QPoint at) { PreviewContextPopup(at); });
  ListView1->onMouseDown = [this](Qt::MouseButton button, QPoint at) { ListMouseDown(button, at); };
  ListView1->onKeyUp = [this](int key) { ListKeyUp(key); };
  ListView1->onDoubleClick = [this] { SendCommand(kLibraryView); };
  // Sent once the drag has ended, so that the name prompt does not run inside it.
  ListView1->onPanelDropped = [this] {
    QTimer::singleShot(0, this, [this] { Send(WM_VIDEO_DROPPED, 0, 0); });
  };

  ShapeWindow(this, kImageFormWidth, kImageFormHeight, kSkinCornerSize);
}

TImageForm::EntryCommands TImageForm::AddEntryCommands(QMenu* menu) {
  EntryCommands g{};
  // Each leaf action sends its number as an entry command code in lParam; for example "to &PNG"
  // sends 3.
  auto item = [this](QMenu* m, const QString& text, intptr_t code) {
    connect(m->addAction(text), &QAction::triggered, this, [this, code] { SendCommand(code); });
  };
  g.SeeLarger = menu->addAction(QStringLiteral("See &Larger Image"));
  connect(g.SeeLarger, &QAction::triggered, this, [this] { SendCommand(kLibraryView); });
  g.Save = menu->addMenu(QStringLiteral("&Save"));
  item(g.Save, QStringLiteral("to &BMP"), 1);
  item(g.Save, QStringLiteral("to &JPG"), 2);
  item(g.Save, QStringLiteral("to &PNG"), 3);
  item(g.Save, QStringLiteral("to &GIF"), 4);
  g.Export = menu->addMenu(QStringLiteral("E&xport"));
  item(g.Export, QStringLiteral("&PDF"), 10);
  QMenu* html = g.Export->addMenu(QStringLiteral("&HTML"));
  item(html, QStringLiteral("&Color"), 11);
  item(html, QStringLiteral("&Grayscale"), 12);
  item(html, QStringLiteral("&Mono"), 13);
  g.Wallpaper = menu->addMenu(QStringLiteral("&Wallpaper"));
  item(g.Wallpaper, QStringLiteral("&Centred"), 6);
  item(g.Wallpaper, QStringLiteral("&Tiled"), 7);
  item(g.Wallpaper, QStringLiteral("&Stretched"), 8);
  item(g.Wallpaper, QStringLiteral("&No Wallpaper"), 9);
  return g;
}

void TImageForm::SetEntryCommandsEnabled(EntryCommandCopy copy, bool enabled) {
  const EntryCommands& g = entryCommands_[copy];
  g.SeeLarger->setEnabled(enabled);
  // Disables each submenu through its menu action, so the whole submenu entry greys out while its
  // items keep their own state.
  for (QMenu* m : {g.Save, g.Export, g.Wallpaper}) m->menuAction()->setEnabled(enabled);
}

bool TImageForm::EntryCommandsEnabled(EntryCommandCopy copy) const {
  const EntryCommands& g = entryCommands_[copy];
  return g.SeeLarger->isEnabled() && g.Save->menuAction()->isEnabled() && g.Export->menuAction()->isEnabled() &&
         g.Wallpaper->menuAction()->isEnabled();
}

void TImageForm::Send(uint32_t message, intptr_t wParam, intptr_t lParam) {
  if (sendMessage_) sendMessage_(message, wParam, lParam);
}

void TImageForm::SendCommand(intptr_t code) {
  // A CurrentEntry of -1 suppresses every entry command, whichever copy or the link it came from.
  if (CurrentEntry != -1) Send(WM_LIBRARY_COMMAND, 0, code);
}

void TImageForm::ListMouseDown(Qt::MouseButton button, QPoint viewportPoint) {
  const int row = ListView1->RowAt(viewportPoint);
  // A click on empty space clears the preview, disables all three copies and drops the current
  // entry without sending any message.
  if (row < 0) {
    SetPreview(nullptr);
    for (EntryCommandCopy copy : {kActionMenu, kPreviewMenu, kListMenu}) SetEntryCommandsEnabled(copy, false);
    CurrentEntry = -1;
    return;
  }
  // A click on any row enables the commands before the main window has answered the select.
  for (EntryCommandCopy copy : {kActionMenu, kPreviewMenu, kListMenu}) SetEntryCommandsEnabled(copy, true);
  if (button == Qt::LeftButton) {
    Send(WM_LIBRARY_ENTRY, row, kEntrySelect);
  } else if (button == Qt::RightButton) {
    // Selects first so the synchronous reply has updated the current entry before the list popup
    // appears.
    Send(WM_LIBRARY_ENTRY, row, kEntrySelect);
    TBXPopupMenu_ListView->popup(ListView1->viewport()->mapToGlobal(viewportPoint));
  }
}

void TImageForm::ListKeyUp(int qtKey) {
  const int row = ListView1->FirstSelectedRow();
  if (row < 0) return;
  // Only the arrow keys and Delete act. On key-up, the arrow keys have already moved the
  // selection.
  if (qtKey == Qt::Key_Up || qtKey == Qt::Key_Down) Send(WM_LIBRARY_ENTRY, row, kEntrySelect);
  else if (qtKey == Qt::Key_Delete) Send(WM_LIBRARY_ENTRY, row, kEntryDelete);
}

void TImageForm::PreviewContextPopup(QPoint at) {
  // The preview popup follows CurrentEntry, while the other two copies follow list clicks.
  SetEntryCommandsEnabled(kPreviewMenu, CurrentEntry != -1);
  TBXPopupMenu_ImagePreview->popup(Image_Preview->mapToGlobal(at));
}

void TImageForm::AddRow(const QString& caption) {
  auto* item = new QTreeWidgetItem(ListView1, QStringList{caption});
  item->setIcon(0, rowIcon_);
}

// takeTopLevelItem gives null for a row out of range, and deleting null does nothing.
void TImageForm::RemoveRow(int row) { delete ListView1->takeTopLevelItem(row); }

void TImageForm::ClearRows() { ListView1->clear(); }

void TImageForm::SelectRow(int row) {
  QTreeWidgetItem* item = ListView1->topLevelItem(row);
  // A row out of range leaves the selection as it is.
  if (!item) return;
  ListView1->clearSelection();
  ListView1->setCurrentItem(item);
  item->setSelected(true);
  ListView1->scrollToItem(item);
  // Focus goes to the list so the arrow keys keep stepping through entries.
  ListView1->setFocus();
}

void TImageForm::SetPreview(const Bitmap* picture) {
  if (!picture || picture->Empty()) {
    Image_Preview->clear();
    return;
  }
  // The preview label shows the bitmap converted to a 32-bit image.
  Image_Preview->setPixmap(QPixmap::fromImage(BitmapToImage32(*picture)));
}

bool TImageForm::HasPreview() const { return !Image_Preview->pixmap().isNull(); }

}  // namespace vexlo
