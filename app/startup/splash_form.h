#pragma once
// TSplashForm: the borderless start-up window, 510 x 298, black, a 490 x 277 picture
// at (10, 11) and a one-pixel white frame along the edge.
#include <QWidget>

namespace vexlo {

class TSplashForm : public QWidget {
 public:
  TSplashForm();
  int Paints() const { return paints_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int paints_ = 0;
};

}  // namespace vexlo
