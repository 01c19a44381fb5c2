#pragma once
// Start-up: detectable auto-repeat on the X connection (app/common/key_auto_repeat.h),
// the splash for at least 500 ms with events processed, the main window titled
// "Vexlo Pro v2.2", the Images Library and tip windows, and the loop until the main
// window closes.
#include <QApplication>
#include <functional>

#include "app/mainwindow/main_form_services.h"

namespace vexlo {

class TSplashForm;
class TVexlo_MainForm;

inline constexpr int kSplashMilliseconds = 500;

// Processes events until at least ms milliseconds have passed, waiting on timers.
void WaitProcessingEvents(int ms);

struct StartupHooks {
  // Called with the splash while it is shown and once it has been removed (null).
  std::function<void(TSplashForm*)> onSplash;
  // Called with the main window once the windows exist, before the loop runs.
  std::function<void(TVexlo_MainForm&)> onMainWindow;
};

// Runs the program; returns its exit code (1 when start-up failed, after the
// failure's text was shown).
int RunApplication(QApplication& app, const MainFormServices& services, const StartupHooks& hooks = {});

}  // namespace vexlo
