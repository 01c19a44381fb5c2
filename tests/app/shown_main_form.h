#pragma once
// The main window of a GUI test: made on the test's services, given its library and tip
// windows, and shown (which loads the library and places the windows).
#include <memory>

#include "app/dialogs/tip_form.h"
#include "app/library/image_form.h"
#include "app/mainwindow/main_form.h"

namespace vexlo::test {

inline std::unique_ptr<TVexlo_MainForm> ShowMainForm(const MainFormServices& services, TImageForm& library,
                                                     TTipForm& tip) {
  auto form = std::make_unique<TVexlo_MainForm>(services);
  form->SetCompanions(&library, &tip);
  form->show();
  return form;
}

}  // namespace vexlo::test
