/*
 * Shows the program's standard message boxes through the static QMessageBox helpers, titled with
 * the application title and owned by the active window, except the replace question, which has no
 * owner.
 */
#include "app/common/message_boxes.h"

#include <QApplication>
#include <QMessageBox>

#include "app/common/application_title.h"

namespace vexlo {

void ShowErrorBox(const QString& text) {
  QMessageBox::critical(QApplication::activeWindow(), QString::fromUtf8(kApplicationTitle), text);
}

QMessageBox::StandardButton AskYesNoCancel(const QString& text) {
  const auto answer =
      QMessageBox::question(QApplication::activeWindow(), QString::fromUtf8(kApplicationTitle), text,
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  // Anything but Yes or No is reported as Cancel.
  return answer == QMessageBox::Yes || answer == QMessageBox::No ? answer : QMessageBox::Cancel;
}

bool AskReplaceFile(const std::string& path) {
  const QString text = QString::fromStdString(path) + QStringLiteral(" already exists.\nDo you want to replace it?");
  // Uses the default Yes and No buttons; anything but Yes keeps the file.
  return QMessageBox::question(nullptr, QStringLiteral("Confirm Save As"), text) == QMessageBox::Yes;
}

}  // namespace vexlo
