#pragma once
// PlaybackControl: the main window's playback. It owns the decoder binding and the
// play thread, paces shown frames, keeps the slider and the controls in step, and
// carries out open, play, pause, stop, step, seek and the effect and frame-rate
// commands. Every command that uses the decoder first destroys the play thread, so
// the decoder is never used by two threads at once. It is the playback the save and
// export commands pause, capture and resume.
#include <QObject>
#include <QString>
#include <memory>

#include "app/export/frame_commands.h"
#include "app/mainwindow/main_form_layout.h"
#include "app/mainwindow/main_form_services.h"
#include "app/playback/frame_blitters.h"
#include "app/playback/frame_pacer.h"
#include "app/playback/mpeg2_lib.h"
#include "app/playback/play_thread.h"

class QSocketNotifier;

namespace vexlo {

class PlaybackControl : public QObject, public FramePlayback {
  Q_OBJECT

 public:
  PlaybackControl(MainFormLayout& ui, const MainFormServices& services, QObject* parent = nullptr);
  ~PlaybackControl() override;

  // Loads the decoder library (throws ELoadLibraryError) and selects the scaled colours.
  void CreateDecoder();
  TQuillon* Decoder() const { return decoder_.get(); }
  TMPEG2PlayThread* PlayerThread() const { return playerThread_.get(); }
  // Frees the play thread (terminate and wait).
  void FreePlayerThread();
  void DestroyDecoder();

  bool Playing() const { return playing_; }
  bool Paused() const { return paused_; }
  bool FileOpen() const { return decoder_ && decoder_->Length() > 0; }
  const QString& FileName() const { return fileName_; }
  int32_t FrameRate() const { return frameRate_; }
  void SetFrameRate(int32_t rate);  // setting and pacing period at once
  const FramePacer& Pacer() const { return pacer_; }
  // Round half to even of the stream's frame rate, in slider units.
  int64_t RoundedStreamRate() const;

  void UpdateControls();
  void StartPlayback();
  void PausePlayback();
  void StopPlayback();
  void DecodeOneFrame();
  // Opens a video through the file dialog; throws the decoder's error after updating
  // the controls.
  void OpenVideo();
  // One frame forward, the slider following.
  void StepOneFrame();
  void Beginning();
  // Unlocks the slider, pauses and moves the slider by delta units (its handler seeks).
  void MoveSliderBy(int64_t delta);
  void SetEffect(FrameBlitterProc blitter);
  // The play thread's status, on the main thread inside its hand-over.
  void PlayStatus(uint8_t status);

  // FramePlayback: Pause and Resume are PausePlayback and StartPlayback; the capture
  // copies the panel's surface; the frame width is the open video's (0 without one).
  bool IsPlaying() const override { return playing_; }
  void Pause() override { PausePlayback(); }
  void Resume() override { StartPlayback(); }
  void CaptureTo(Bitmap& bitmap) override;
  int FrameWidth() const override;

 private:
  void SliderChanged(int position);
  void ServeWake();

  MainFormLayout& ui_;
  const MainFormServices& services_;
  std::unique_ptr<TQuillon> decoder_;
  std::unique_ptr<TMPEG2PlayThread> playerThread_;
  FramePacer pacer_;
  bool playing_ = false;
  bool paused_ = false;
  bool sliderLock_ = false;
  int32_t frameRate_ = 24;
  QString fileName_;
  int wakeFd_ = -1;
  QSocketNotifier* wakeNotifier_ = nullptr;
};

}  // namespace vexlo
