#pragma once
// One QApplication for a GUI test program (offscreen under CTest).
#include <QApplication>

namespace vexlo::test {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "vexlo_gui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace vexlo::test
