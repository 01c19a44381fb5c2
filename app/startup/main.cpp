// vexlopro's entry: picture registrations, the single-instance check, then start-up.
#include <QApplication>

#include "app/mainwindow/main_form_services.h"
#include "app/startup/main_thread_pump.h"
#include "app/startup/picture_registrations.h"
#include "app/startup/run_application.h"
#include "app/startup/single_instance.h"

int main(int argc, char** argv) {
  // Picture classes are registered before the instance check and removed only after the lock and
  // the application are gone.
  vexlo::InitializePictureUnits();
  int code = 0;
  {
    vexlo::SingleInstanceLock instance;
    if (!instance.OtherInstanceRuns()) {
      QApplication app(argc, argv);
      // Declared after app so it is destroyed first, serving its leftover calls while the
      // application still exists.
      vexlo::MainThreadPump pump(app);
      code = vexlo::RunApplication(app, vexlo::DefaultMainFormServices());
    }
  }
  vexlo::FinalizePictureUnits();
  return code;
}
