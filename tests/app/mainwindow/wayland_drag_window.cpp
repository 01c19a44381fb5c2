// The window of the Wayland drag test, run by it under weston: a frameless window of one
// colour (the first argument, #rrggbb), found nowhere else on the screen, under a caption
// band of the program's skin with a glyph at its right. It writes what the test checks on
// standard output, a line each: the platform Qt runs on, and each Enter event and tooltip of
// the glyph with the mouse buttons Qt holds at the time.
#include <QApplication>
#include <QEvent>
#include <QToolButton>
#include <cstdio>

#include "app/common/skin_metrics.h"
#include "app/common/skin_widgets.h"

namespace {

class GlyphReport : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Enter) std::printf("enter buttons=%d\n", int(QGuiApplication::mouseButtons()));
    if (event->type() == QEvent::ToolTip) std::printf("tooltip buttons=%d\n", int(QGuiApplication::mouseButtons()));
    std::fflush(stdout);
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
  std::fflush(stdout);
  QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
  window.resize(320, 200);
  vexlo::FillBackground(&window, QColor(QString::fromLatin1(argc > 1 ? argv[1] : "#000000")));
  vexlo::CaptionBand band(&window, QStringLiteral("Drag"));
  band.setGeometry(0, 0, window.width(), vexlo::kSkinCaptionHeight);
  QToolButton* glyph = vexlo::Glyph(&band, QStringLiteral("_"), QStringLiteral("Minimize"), "Glyph", 280);
  GlyphReport report;
  glyph->installEventFilter(&report);
  window.show();
  return app.exec();
}
