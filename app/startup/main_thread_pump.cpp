/*
 * Connects worker-thread calls to the Qt event loop: each wake posts a queued lambda to the
 * application object, and that lambda runs MainThreadCalls().CheckSynchronize() on the
 * application's thread.
 */
#include "app/startup/main_thread_pump.h"

#include <QMetaObject>

#include "formats/gif/main_thread_calls.h"

namespace vexlo {

MainThreadPump::MainThreadPump(QCoreApplication& app) {
  QCoreApplication* target = &app;
  MainThreadCalls().SetWake([target] {
    QMetaObject::invokeMethod(target, [] { MainThreadCalls().CheckSynchronize(); }, Qt::QueuedConnection);
  });
}

MainThreadPump::~MainThreadPump() {
  MainThreadCalls().SetWake(nullptr);
  MainThreadCalls().CheckSynchronize();
}

}  // namespace vexlo
