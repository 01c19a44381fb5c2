#pragma once
// A label that acts when clicked: underlined text and the hand cursor.
#include <QLabel>
#include <QUrl>
#include <functional>

namespace vexlo {

// Opens a web page, mail link or local file (the main window's URL opener).
using UrlOpener = std::function<void(const QUrl& url)>;

class LinkLabel : public QLabel {
 public:
  LinkLabel(const QString& text, QWidget* parent);
  // Runs on a left-button release over the label.
  std::function<void()> onClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace vexlo
