/*
 * Runs a modal, frameless, always-on-top black window that shows one picture with an index label
 * in its top-left corner. It never loads pictures: every step sends a navigate message through the
 * stored handler, and the main window answers by calling SetPicture and SetIndexText. Keys, a
 * mouse press on the picture and each timer tick all end in Step, and the stepping_ flag keeps one
 * step from starting inside another. Ticks hide the pointer and mouse movement shows it again.
 * RunSlideShow builds the form on the stack, publishes it through running while the modal loop
 * runs, and clears running when that loop returns.
 */
#include "app/library/slide_show_form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "app/common/window_messages.h"

namespace vexlo {

TSlideShowForm::TSlideShowForm(WindowMessageHandler sendMessage, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      sendMessage_(std::move(sendMessage)) {
  setObjectName("SlideShowForm");
  setWindowTitle(QStringLiteral("Slide Show"));
  setModal(true);
  setFocusPolicy(Qt::StrongFocus);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);

  Image321 = new CentredPicture(this);
  Image321->setObjectName("Image321");
  Image321->setCursor(Qt::ArrowCursor);
  // A press anywhere on the picture steps forward, as the Right key does.
  Image321->onMousePress = [this] { KeyDown(Qt::Key_Right); };
  Image321->onMouseMove = [this] { ShowPointer(); };

  Label_Index = new QLabel(QStringLiteral("0/0"), Image321);
  Label_Index->setObjectName("Label_Index");
  QFont f = Label_Index->font();
  f.setBold(true);
  f.setPixelSize(24);
  Label_Index->setFont(f);
  QPalette white = Label_Index->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  Label_Index->setPalette(white);
  Label_Index->move(8, 8);
  Label_Index->adjustSize();
  // Clicks on the label fall through to Image321, so they step forward too.
  Label_Index->setAttribute(Qt::WA_TransparentForMouseEvents);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(kTickMilliseconds);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  Timer1->start();
}

void TSlideShowForm::SetPicture(const Bitmap& picture) { Image321->SetBitmap(picture); }

void TSlideShowForm::SetIndexText(const std::string& text) {
  Label_Index->setText(QString::fromStdString(text));
  // Resizes the label to fit its new text, so a longer index such as 12/340 is not clipped.
  Label_Index->adjustSize();
}

void TSlideShowForm::PlaceFullScreen(QScreen* screen) {
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) setGeometry(screen->geometry());
  setWindowState(windowState() | Qt::WindowFullScreen);
}

int TSlideShowForm::ShowModal() { return exec(); }

void TSlideShowForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Image321->setGeometry(rect());
}

void TSlideShowForm::Timer1Timer() {
  // A tick that arrives while a navigate message is still being handled is dropped rather than
  // queued.
  if (stepping_) return;
  KeyDown(Qt::Key_Right);
  HidePointer();
}

void TSlideShowForm::KeyDown(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Escape: close(); break;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
    case Qt::Key_Up: Step(kNavigateViewerPrevious); break;
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Down: Step(kNavigateViewerNext); break;
    default: break;
  }
}

void TSlideShowForm::Step(intptr_t lParam) {
  // Without a handler no step is taken; while stepping_ is set, a call made from inside
  // sendMessage_ returns at once.
  if (stepping_ || !sendMessage_) return;
  stepping_ = true;
  try {
    sendMessage_(WM_VIEWER_NAVIGATE, 0, lParam);
  } catch (...) {
    // The picture on show stays; the show goes on.
  }
  stepping_ = false;
}

void TSlideShowForm::keyPressEvent(QKeyEvent* event) {
  KeyDown(event->key());
  event->accept();
}

void TSlideShowForm::closeEvent(QCloseEvent* event) {
  ShowPointer();
  QDialog::closeEvent(event);
}

void TSlideShowForm::ShowPointer() {
  if (!pointerHidden_) return;
  pointerHidden_ = false;
  Image321->setCursor(Qt::ArrowCursor);
}

void TSlideShowForm::HidePointer() {
  if (pointerHidden_) return;
  pointerHidden_ = true;
  Image321->setCursor(Qt::BlankCursor);
}

void RunSlideShow(const Bitmap& picture, const std::string& indexText, WindowMessageHandler sendMessage,
                  LibrarySlideShow*& running) {
  TSlideShowForm show(std::move(sendMessage));
  struct Forget {
    LibrarySlideShow*& running;
    ~Forget() { running = nullptr; }
  } forget{running};
  running = &show;
  show.SetPicture(picture);
  show.PlaceFullScreen();
  show.SetIndexText(indexText);
  show.ShowModal();
}

}  // namespace vexlo
