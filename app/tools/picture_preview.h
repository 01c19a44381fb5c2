#pragma once
// The preview of the picture open dialog: the file under the cursor drawn to fit a
// square (never enlarged), with its size below. Pictures are read with LoadPictureFile;
// a GIF of several frames plays through the GIF painter, each new frame redrawing the
// preview (the painter's calls are served on the main thread).
#include <QFrame>
#include <QLabel>
#include <memory>

namespace vexlo {

class TGIFPicture;

class PicturePreview : public QFrame {
 public:
  static constexpr int kSide = 200;

  explicit PicturePreview(QWidget* parent = nullptr);
  ~PicturePreview() override;

  // Shows the picture of path; nothing for "", a folder or a file that cannot be read.
  void ShowFile(const QString& path);

  // The size of the picture shown; empty when there is none.
  QSize PictureSize() const { return size_; }
  // Whether a GIF of several frames plays.
  bool Animated() const;
  // The picture as the preview draws it now, at its fitted size.
  QImage Drawn();
  QLabel* SizeLabel() const { return sizeLabel_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect PictureArea() const;
  void Clear();

  std::unique_ptr<TGIFPicture> gif_;
  QImage still_;
  QSize size_;
  QLabel* sizeLabel_;
};

}  // namespace vexlo
