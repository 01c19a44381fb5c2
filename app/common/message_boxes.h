#pragma once
// The program's standard message boxes.
#include <QMessageBox>
#include <QString>
#include <string>

namespace vexlo {

// An error text in a box titled with the program's name, over the active window.
void ShowErrorBox(const QString& text);

// A question with a question icon and Yes (the default), No and Cancel, in a box titled
// with the program's name over the active window; the button chosen (Cancel when the box
// is closed otherwise).
QMessageBox::StandardButton AskYesNoCancel(const QString& text);

// "<path> already exists. Do you want to replace it?"; true for Yes.
bool AskReplaceFile(const std::string& path);

}  // namespace vexlo
