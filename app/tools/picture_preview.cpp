/*
 * Shows the file under the dialog's cursor. ShowFile clears the previous picture, loads a ".gif"
 * file into a TGIFPicture or any other file into a still QImage, and records its size. paintEvent
 * draws what Drawn returns at PictureArea, which fits the picture into the kSide square. At most
 * one of gif_ and still_ holds a picture, and size_ is empty when neither does.
 */
#include "app/tools/picture_preview.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPainter>
#include <exception>

#include "app/common/bitmap_image.h"
#include "app/tools/tool_picture_view.h"
#include "formats/gif/gif_picture.h"
#include "formats/loaders/bitmap32.h"
#include "formats/loaders/picture_loaders.h"
#include "platform/canvas.h"
#include "platform/file_name.h"
#include "platform/picture_registry.h"

namespace vexlo {

namespace {

constexpr int kLabelHeight = 20;

}  // namespace

PicturePreview::PicturePreview(QWidget* parent) : QFrame(parent) {
  setObjectName("PicturePreview");
  setFrameShape(QFrame::StyledPanel);
  // The square plus a 4-pixel margin on each side, and the size label's band below.
  setFixedSize(kSide + 8, kSide + 8 + kLabelHeight);
  sizeLabel_ = new QLabel(this);
  sizeLabel_->setObjectName("Label_PictureSize");
  sizeLabel_->setAlignment(Qt::AlignCenter);
  sizeLabel_->setGeometry(4, kSide + 6, kSide, kLabelHeight);
}

PicturePreview::~PicturePreview() = default;

void PicturePreview::Clear() {
  gif_.reset();  // stops its painters
  still_ = QImage();
  size_ = QSize();
  sizeLabel_->clear();
}

bool PicturePreview::Animated() const { return gif_ && gif_->Frames().Count() > 1; }

void PicturePreview::ShowFile(const QString& path) {
  Clear();
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) {
    update();
    return;
  }
  const std::string name = path.toStdString();
  // The extension alone picks the GIF path. A GIF that throws while loading, or loads empty,
  // leaves the preview empty.
  if (SameTextAscii(ExtractFileExt(name), ".gif")) {
    auto gif = std::make_unique<TGIFPicture>();
    try {
      gif->LoadFromFile(name);
    } catch (const std::exception&) {
      gif.reset();
    }
    if (gif && !gif->Empty()) {
      size_ = QSize(gif->Width(), gif->Height());
      // Usually called on the main thread; posted, so that a call from a painter's thread
      // reaches the widget safely too.
      gif->OnChange = [this](Graphic&) {
        QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
      };
      gif_ = std::move(gif);
    }
  } else {
    TBitmap32 picture;
    LoadPictureFile(picture, name);
    if (!picture.Empty()) {
      size_ = QSize(picture.Width(), picture.Height());
      still_ = Image32Of(picture);
    }
  }
  if (!size_.isEmpty()) sizeLabel_->setText(QStringLiteral("%1 x %2").arg(size_.width()).arg(size_.height()));
  update();
}

QRect PicturePreview::PictureArea() const {
  if (size_.isEmpty()) return QRect();
  // A picture that fits keeps its own size. A larger one is scaled down keeping its aspect, to at
  // least 1 x 1. For example, 400 x 100 becomes 200 x 50, placed at (4, 79).
  const QSize fitted = size_.width() <= kSide && size_.height() <= kSide
                           ? size_
                           : size_.scaled(kSide, kSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  return QRect(QPoint(4 + (kSide - fitted.width()) / 2, 4 + (kSide - fitted.height()) / 2), fitted);
}

QImage PicturePreview::Drawn() {
  const QRect area = PictureArea();
  if (area.isEmpty()) return QImage();
  if (gif_) {
    // Each call draws the GIF's current frame onto a white 24-bit canvas of the fitted size.
    Bitmap canvas(area.width(), area.height(), PixelFormat::pf24bit);
    FillRect(canvas, Bounds(0, 0, area.width(), area.height()), kColorWhite);
    try {
      gif_->Draw(canvas, Bounds(0, 0, area.width(), area.height()));
    } catch (const std::exception&) {
      // A frame that cannot be drawn shows white.
    }
    return BitmapToImage32(canvas);
  }
  return still_.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void PicturePreview::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  const QImage picture = Drawn();
  if (picture.isNull()) return;
  QPainter p(this);
  p.drawImage(PictureArea().topLeft(), picture);
}

}  // namespace vexlo
