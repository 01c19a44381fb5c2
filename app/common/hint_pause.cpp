/*
 * Sets the application's tool-tip delay through a proxy of its current style that answers the
 * wake-up delay hint itself and passes every other hint to the wrapped style.
 */
#include "app/common/hint_pause.h"

#include <QApplication>
#include <QProxyStyle>

namespace vexlo {

namespace {

// The application's style with its own tool-tip wake-up delay.
class HintPauseStyle : public QProxyStyle {
 public:
  HintPauseStyle(const QString& baseKey, int milliseconds) : QProxyStyle(baseKey), pause_(milliseconds) {}
  void SetPause(int milliseconds) { pause_ = milliseconds; }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return pause_;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

 private:
  int pause_;
};

}  // namespace

void SetApplicationHintPause(int milliseconds) {
  // A later call finds the proxy and changes its delay in place instead of wrapping one proxy
  // inside another.
  if (auto* style = dynamic_cast<HintPauseStyle*>(QApplication::style())) {
    style->SetPause(milliseconds);
    return;
  }
  QApplication::setStyle(new HintPauseStyle(QApplication::style()->name(), milliseconds));
}

}  // namespace vexlo
