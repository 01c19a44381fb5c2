/*
 * Builds the plain viewer dialog and runs it modally for one frame. The frame is kept unscaled in
 * picture_ and fitted into the label at each load and resize, so ShownPicture returns it at its
 * own size. Previous and Next only send the navigation message; the main window does the stepping
 * and reaches the open dialog through running.
 */
#include "app/library/plain_frame_viewer.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/common/bitmap_image.h"

namespace vexlo {

PlainFrameViewer::PlainFrameViewer(WindowMessageHandler sendMessage, QWidget* parent)
    : QDialog(parent), sendMessage_(std::move(sendMessage)) {
  setObjectName("PlainFrameViewer");
  setWindowTitle(QStringLiteral("Images Library"));
  resize(740, 640);
  Picture = new QLabel(this);
  Picture->setObjectName("Picture");
  Picture->setAlignment(Qt::AlignCenter);
  Picture->setMinimumSize(64, 48);
  Picture->setAutoFillBackground(true);
  QPalette black = Picture->palette();
  black.setColor(QPalette::Window, Qt::black);
  Picture->setPalette(black);
  Label_Index = new QLabel(this);
  Label_Index->setObjectName("Label_Index");
  Button_Previous = new QPushButton(QStringLiteral("&Previous"), this);
  Button_Next = new QPushButton(QStringLiteral("&Next"), this);
  Button_Close = new QPushButton(QStringLiteral("&Close"), this);
  auto* bar = new QHBoxLayout;
  bar->addWidget(Label_Index, 1);
  bar->addWidget(Button_Previous);
  bar->addWidget(Button_Next);
  bar->addWidget(Button_Close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Picture, 1);
  layout->addLayout(bar);
  connect(Button_Previous, &QPushButton::clicked, this, [this] { PreviousClick(); });
  connect(Button_Next, &QPushButton::clicked, this, [this] { NextClick(); });
  // Accepting ends exec in RunPlainFrameViewer.
  connect(Button_Close, &QPushButton::clicked, this, &QDialog::accept);
}

void PlainFrameViewer::LoadFrame(const Bitmap& frame) {
  picture_ = frame;
  ShowPicture();
}

void PlainFrameViewer::SetIndexText(const std::string& text) { Label_Index->setText(QString::fromStdString(text)); }

void PlainFrameViewer::PreviousClick() {
  // The last argument gives the direction: 0 steps back, 1 forward.
  if (sendMessage_) sendMessage_(WM_VIEWER_NAVIGATE, 0, 0);
}

void PlainFrameViewer::NextClick() {
  if (sendMessage_) sendMessage_(WM_VIEWER_NAVIGATE, 0, 1);
}

void PlainFrameViewer::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Each resize scales again from the kept frame, never from an already scaled pixmap.
  ShowPicture();
}

void PlainFrameViewer::ShowPicture() {
  if (picture_.Empty()) {
    Picture->clear();
    return;
  }
  const QPixmap pixmap = QPixmap::fromImage(BitmapToImage32(picture_));
  // Scaling to the label's whole size with KeepAspectRatio fits the frame inside it, and the
  // label's alignment centres it.
  Picture->setPixmap(pixmap.scaled(Picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void RunPlainFrameViewer(const std::string& framePath, const std::string& indexText,
                         const WindowMessageHandler& sendMessage, LibraryViewer*& running) {
  PlainFrameViewer viewer(sendMessage);
  if (!framePath.empty()) {
    try {
      Bitmap frame;
      frame.LoadFromFile(framePath);
      viewer.LoadFrame(frame);
    } catch (const std::exception&) {
      // A frame that cannot be read shows as none.
    }
  }
  viewer.SetIndexText(indexText);
  // Forget's destructor clears running however exec ends, a throw included, so running never
  // points at the destroyed dialog.
  struct Forget {
    LibraryViewer*& running;
    ~Forget() { running = nullptr; }
  } forget{running};
  running = &viewer;
  viewer.activateWindow();
  viewer.exec();
}

}  // namespace vexlo
