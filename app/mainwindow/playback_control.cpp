/*
 * Runs the main window's playback with a decoder, a play thread created anew for each run, and a
 * frame pacer, keeping the slider and the enabled buttons and menus in step. The worker signals
 * through an eventfd watched by a QSocketNotifier, so ServeWake runs on the main thread and hands
 * over to the thread, whose status callback set in StartPlayback calls PlayStatus. Pause, stop,
 * seek and single-frame decoding free the play thread first; playing_ and paused_ then decide what
 * UpdateControls enables. A slider value change seeks the decoder unless sliderLock_ is set or its
 * signals are blocked.
 */
#include "app/mainwindow/playback_control.h"

#include <QSocketNotifier>
#include <sys/eventfd.h>
#include <unistd.h>

#include <limits>

#include "app/mainwindow/playback_rules.h"
#include "app/playback/surface_capture.h"

namespace vexlo {

namespace {

const QString kOpenFilter = QStringLiteral("MPEG2 File (*.vob *.m*);;All Files (*)");

// Saturates instead of wrapping, because QSlider takes int and positions are 64-bit byte offsets
// divided by kSliderUnitBytes.
int ClampToInt(int64_t v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

PlaybackControl::PlaybackControl(MainFormLayout& ui, const MainFormServices& services, QObject* parent)
    : QObject(parent), ui_(ui), services_(services) {
  // The worker wakes the main thread through an eventfd: no allocation per frame.
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // If eventfd fails, wakeFd_ stays -1: no notifier is created, and the wake lambda in
  // StartPlayback skips its write.
  if (wakeFd_ >= 0) {
    wakeNotifier_ = new QSocketNotifier(wakeFd_, QSocketNotifier::Read, this);
    connect(wakeNotifier_, &QSocketNotifier::activated, this, [this] { ServeWake(); });
  }
  // This fires for every value change, including programmatic setValue calls, unless signals are
  // blocked.
  connect(ui_.DIBSlider1, &QSlider::valueChanged, this, [this](int v) { SliderChanged(v); });
}

PlaybackControl::~PlaybackControl() {
  // The thread goes before the decoder it was built on, and the eventfd is closed last.
  FreePlayerThread();
  decoder_.reset();
  if (wakeFd_ >= 0) close(wakeFd_);
}

void PlaybackControl::CreateDecoder() {
  decoder_ = std::make_unique<TQuillon>(services_.decoderFolder);
  decoder_->SetRGBScale(true);
}

void PlaybackControl::DestroyDecoder() {
  FreePlayerThread();
  decoder_.reset();
}

void PlaybackControl::FreePlayerThread() {
  // playerThread_ is already empty while the old thread's destructor runs; an empty pointer makes
  // this a no-op.
  std::unique_ptr<TMPEG2PlayThread> thread = std::move(playerThread_);
  thread.reset();
}

void PlaybackControl::SetFrameRate(int32_t rate) {
  frameRate_ = rate;
  // OpenVideo applies frameRate_ to the pacer again after each open.
  pacer_.SetFramePeriod(rate);
}

int64_t PlaybackControl::RoundedStreamRate() const {
  // Without a decoder this returns 0, so arrow-key moves go nowhere. For example, 29.97 gives 30
  // and 24.5 gives 24.
  return decoder_ ? RoundHalfEven(decoder_->FrameRate()) : 0;
}

void PlaybackControl::UpdateControls() {
  const ControlStates s = ControlStatesFor(FileOpen(), playing_, paused_);
  ui_.DIBSlider1->setEnabled(s.slider);
  ui_.XiButton_Play->setEnabled(s.play);
  ui_.XiButton_Save->setEnabled(s.save);
  ui_.XiButton_Frame->setEnabled(s.frame);
  ui_.XiButton_Pause->setEnabled(s.pause);
  ui_.XiButton_Stop->setEnabled(s.stop);
  ui_.XiButton_Open->setEnabled(s.open);
  ui_.TBXItem_Open->setEnabled(s.open);
  ui_.TBXItem_SaveToImagesLibrary->setEnabled(s.saveToLibrary);
  ui_.TBXItem_Play->setEnabled(s.playItem);
  ui_.TBXItem_Pause->setEnabled(s.pauseItem);
  ui_.TBXItem_Stop->setEnabled(s.stopItem);
  ui_.TBXItem_DecodeOneFrame->setEnabled(s.decodeOneFrame);
  ui_.TBXItem_Beginning->setEnabled(s.beginning);
  ui_.TBXSubmenu_Save->setEnabled(s.saveMenu);
  ui_.TBXSubmenu_Export->setEnabled(s.exportMenu);
  ui_.TBXSubmenu_Effects->setEnabled(s.effects);
  ui_.TBXSubmenu_FrameRate->setEnabled(s.frameRate);
  ui_.TBXSubmenu_AspectRatio->setEnabled(s.aspectRatio);
}

void PlaybackControl::StartPlayback() {
  // Any earlier thread is freed and the pacer restarted. Without a decoder it returns with the
  // flags and controls unchanged.
  FreePlayerThread();
  pacer_.Reset();
  if (!decoder_) return;
  playerThread_ = std::make_unique<TMPEG2PlayThread>(*decoder_, services_.clock ? services_.clock : MillisecondTimer);
  playerThread_->SetSurface(ui_.DirectDrawPanel_Player->Offscreen());
  playerThread_->SetOnStatus([this](uint8_t status) { PlayStatus(status); });
  const int fd = wakeFd_;
  // Runs on the worker and captures the descriptor by value. Each write adds to the eventfd
  // counter, so several wakes before the main thread reads can be served by one activation.
  playerThread_->SetWake([fd] {
    const uint64_t one = 1;
    if (fd >= 0) (void)!write(fd, &one, sizeof one);
  });
  playing_ = true;
  paused_ = false;
  playerThread_->Resume();
  UpdateControls();
}

void PlaybackControl::PausePlayback() {
  // The decoder keeps its position, so Resume (StartPlayback) continues from the paused frame.
  FreePlayerThread();
  playing_ = false;
  paused_ = true;
  UpdateControls();
}

void PlaybackControl::StopPlayback() {
  FreePlayerThread();
  playing_ = false;
  paused_ = false;
  // playing_ is already false here, so SliderChanged seeks to 0 and shows that frame. If the
  // slider already reads 0, no signal fires and nothing is sought.
  ui_.DIBSlider1->setValue(0);
  UpdateControls();
}

void PlaybackControl::DecodeOneFrame() {
  // Frees the running thread so the decoder is used by one thread only.
  if (playing_) PausePlayback();
  if (!decoder_) return;
  const FrameBlitterProc blitter = ApplyFrameEffect(*decoder_);
  const uint8_t* frame = decoder_->GetFrame();
  // A null frame returns before anything is presented.
  if (!frame) return;
  if (auto surface = ui_.DirectDrawPanel_Player->Offscreen())
    blitter(frame, {decoder_->Width(), decoder_->Height(), decoder_->PixelFormat()}, *surface);
  ui_.DirectDrawPanel_Player->PresentFrame();
}

void PlaybackControl::OpenVideo() {
  // Playback is paused while the dialog is open and restarted only on cancel. After a successful
  // open, the new video shows its first frame paused.
  const bool wasPlaying = playing_;
  if (wasPlaying) PausePlayback();
  const QString path = services_.openFileDialog ? services_.openFileDialog(kOpenFilter) : QString();
  // Empty means cancel, or that no dialog service was supplied.
  if (path.isEmpty()) {
    if (wasPlaying) StartPlayback();
    return;
  }
  fileName_ = path;
  try {
    decoder_->Open(path.toStdString(), 0, -1);
  } catch (...) {
    // No video now: Play, Frame and Save must not stay enabled.
    UpdateControls();
    throw;
  }
  pacer_.SetFramePeriod(frameRate_);
  ui_.DirectDrawPanel_Player->SetVideoSize(decoder_->Width(), decoder_->Height());
  ui_.DIBSlider1->setValue(0);
  // For example, a 1,048,576,000-byte stream gives a maximum of 102,400 units.
  ui_.DIBSlider1->setMaximum(SliderMaximumFor(decoder_->Length()));
  DecodeOneFrame();
  UpdateControls();
  ui_.DirectDrawPanel_Player->show();
}

void PlaybackControl::StepOneFrame() {
  // The lock keeps the setValue below from seeking back to the frame just decoded.
  sliderLock_ = true;
  DecodeOneFrame();
  // For example, position 5,120,000 bytes sets the slider to 500.
  if (decoder_) ui_.DIBSlider1->setValue(ClampToInt(decoder_->GetPosition() / kSliderUnitBytes));
  sliderLock_ = false;
}

void PlaybackControl::Beginning() { ui_.DIBSlider1->setValue(0); }

void PlaybackControl::MoveSliderBy(int64_t delta) {
  // With the lock cleared and playing_ false after the pause, setValue seeks and decodes. For
  // example, slider 300 with delta -30 seeks to 270 × 10240 = 2,764,800 bytes. QSlider keeps the
  // result within its range.
  sliderLock_ = false;
  PausePlayback();
  ui_.DIBSlider1->setValue(ClampToInt(int64_t{ui_.DIBSlider1->value()} + delta));
}

void PlaybackControl::SetEffect(FrameBlitterProc blitter) {
  // The decoding thread switches the decoder's format before its next frame.
  FrameBlitter = blitter;
}

void PlaybackControl::SliderChanged(int position) {
  if (sliderLock_ || !decoder_) return;
  // While playing, the thread is freed before Seek so that only one thread touches the decoder,
  // and a new one is started at the new position.
  if (playing_) FreePlayerThread();
  decoder_->Seek(int64_t{position} * kSliderUnitBytes);
  if (playing_) {
    StartPlayback();
  } else {
    DecodeOneFrame();
    ui_.DirectDrawPanel_Player->repaint();
  }
}

void PlaybackControl::PlayStatus(uint8_t status) {
  if (status & kStatusFrame) {
    // Holds the frame until the pacer's period has passed, then presents it.
    pacer_.WaitForFrame(services_.clock ? services_.clock : MillisecondClock(MillisecondTimer));
    ui_.DirectDrawPanel_Player->PresentFrame();
  }
  if ((status & (kStatusTick | kStatusEndOfStream)) && playerThread_ && decoder_) {
    // Signals are blocked so that following the stream does not seek back through SliderChanged.
    // The previous blocking state is restored afterwards.
    const bool blocked = ui_.DIBSlider1->blockSignals(true);
    ui_.DIBSlider1->setValue(ClampToInt(decoder_->GetPosition() / kSliderUnitBytes));
    ui_.DIBSlider1->blockSignals(blocked);
  }
  // Only playing_ is cleared. The thread object stays until the next command frees it.
  if (status & kStatusEnded) {
    playing_ = false;
    UpdateControls();
  }
}

void PlaybackControl::CaptureTo(Bitmap& bitmap) {
  if (auto surface = ui_.DirectDrawPanel_Player->Offscreen()) CopySurfaceToBitmap(*surface, bitmap);
}

int PlaybackControl::FrameWidth() const { return decoder_ ? decoder_->Width() : 0; }

void PlaybackControl::ServeWake() {
  uint64_t count;
  // Reads until the non-blocking read fails, which empties the counter so that the notifier stops
  // firing for wakes already served. One ServeStatus then covers all of them.
  while (read(wakeFd_, &count, sizeof count) > 0) {
  }
  if (playerThread_) playerThread_->ServeStatus();
}

}  // namespace vexlo
