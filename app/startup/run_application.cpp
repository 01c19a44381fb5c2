#include "app/startup/run_application.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "app/common/application_title.h"
#include "app/common/key_auto_repeat.h"
#include "app/dialogs/tip_form.h"
#include "app/library/image_form.h"
#include "app/mainwindow/main_form.h"
#include "app/startup/splash_form.h"

namespace vexlo {

void WaitProcessingEvents(int ms) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < ms) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms - elapsed.elapsed()), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

int RunApplication(QApplication& app, const MainFormServices& services, const StartupHooks& hooks) {
  // The library list, the viewer and the crop tool act when a key is let go: from the first
  // window on, a held key must give one release.
  UseDetectableAutoRepeat();
  auto splash = std::make_unique<TSplashForm>();
  splash->show();
  if (hooks.onSplash) hooks.onSplash(splash.get());
  WaitProcessingEvents(kSplashMilliseconds);

  app.setQuitOnLastWindowClosed(false);
  std::unique_ptr<TVexlo_MainForm> mainForm;
  std::unique_ptr<TImageForm> library;
  std::unique_ptr<TTipForm> tip;
  try {
    mainForm = std::make_unique<TVexlo_MainForm>(services);
    // The title users see; no application display name is set, so nothing is
    // appended to it or to the other windows' titles.
    mainForm->setWindowTitle(QString::fromUtf8(kApplicationTitle));
    library = std::make_unique<TImageForm>();
    tip = std::make_unique<TTipForm>();
    mainForm->SetCompanions(library.get(), tip.get());
  } catch (const std::exception& e) {
    splash.reset();
    if (hooks.onSplash) hooks.onSplash(nullptr);
    tip.reset();
    library.reset();
    mainForm.reset();
    if (services.showMessage) services.showMessage(QString::fromStdString(e.what()));
    return 1;
  }
  splash->hide();
  splash.reset();
  if (hooks.onSplash) hooks.onSplash(nullptr);

  QObject::connect(mainForm.get(), &TVexlo_MainForm::closed, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  mainForm->show();
  if (hooks.onMainWindow) hooks.onMainWindow(*mainForm);
  const int code = app.exec();
  mainForm->SetCompanions(nullptr, nullptr);
  tip.reset();
  library.reset();
  mainForm.reset();
  return code;
}

}  // namespace vexlo
