/* A stand-in decoder library with the twelve exports, for testing the binding and the
 * playback machinery without real decoding. It "opens" a text file that starts with
 * "STUB <width> <height> <frames>" and then hands out that many generated frames:
 * RGB24 frames are bottom-up B,G,R rows, luma frames top-down. The pixel at (x, y),
 * counted from the top, of frame n is B = n, G = x, R = y (luma: x + y + n), each
 * modulo 256. A file without that first line opens but holds no picture.
 * Built with STUB_WITHOUT_WRITE_DATA it lacks WriteDataToFile. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "quillon.h"

#define STUB_EXPORT __attribute__((visibility("default")))

static int32_t g_width, g_height;
static int32_t g_frames, g_next, g_output;
static int32_t g_format = PixelFormatRgb24;
static int32_t g_scale;
static int64_t g_length;
static int g_open;
static uint8_t* g_buffer;

static int64_t FrameBytes(void) { return g_length / (g_frames > 0 ? g_frames : 1); }

STUB_EXPORT int32_t OpenMPEG2File(const char* path, int64_t start, int64_t length) {
  (void)start;
  (void)length;
  g_open = 0;
  g_output = 0;
  g_frames = 0;
  g_next = 0;
  g_length = 0;
  FILE* f = fopen(path, "rb");
  if (!f) return 0;
  int w = 0, h = 0, n = 0;
  if (fscanf(f, "STUB %d %d %d", &w, &h, &n) == 3 && w > 0 && h > 0 && w <= 4096 && h <= 4096) {
    g_width = w;
    g_height = h;
    g_frames = n;
    g_output = 2;
  }
  fseek(f, 0, SEEK_END);
  g_length = ftell(f);
  fclose(f);
  free(g_buffer);
  g_buffer = (uint8_t*)malloc((size_t)g_width * (size_t)g_height * 3 + 1);
  g_open = 1;
  return 1;
}

STUB_EXPORT int32_t OpenMPEG2Disk(uint8_t drive, int64_t start, int64_t length) {
  (void)drive;
  (void)start;
  (void)length;
  return 0;
}

STUB_EXPORT int32_t OpenMPEG2Stream(QuillonReadCallback read, int32_t cache, int64_t length,
                                    uintptr_t user) {
  (void)read;
  (void)cache;
  (void)length;
  (void)user;
  return 0;
}

STUB_EXPORT void CloseMPEG2File(void) {
  g_open = 0;
  g_frames = 0;
  g_next = 0;
  g_output = 0;
  g_length = 0;
  free(g_buffer);
  g_buffer = NULL;
}

STUB_EXPORT void SetMPEG2PixelFormat(int32_t format) { g_format = format; }

STUB_EXPORT void GetMPEG2FrameInfo(TVideoFrameInfo* info) {
  if (!info) return;
  info->Width = g_width;
  info->Height = g_height;
  info->FrameRate = 29.97;
}

STUB_EXPORT void GetMPEG2FileInfo(TVideoFileInfo* info) {
  if (!info) return;
  memset(info, 0, sizeof *info);
  if (!g_open) return;
  info->Length = g_length;
  info->Position = (int64_t)g_next * FrameBytes();
  info->FramesOutput = g_output;
  info->StartPts = 0;
}

STUB_EXPORT uint8_t* GetMPEG2Frame(void) {
  if (!g_open || !g_buffer || g_next >= g_frames) return NULL;
  const int32_t n = g_next++;
  ++g_output;
  for (int32_t y = 0; y < g_height; ++y) {
    for (int32_t x = 0; x < g_width; ++x) {
      if (g_format == PixelFormatLuma) {
        g_buffer[(size_t)y * (size_t)g_width + (size_t)x] = (uint8_t)(x + y + n);
      } else {
        uint8_t* p = g_buffer + ((size_t)(g_height - 1 - y) * (size_t)g_width + (size_t)x) * 3;
        p[0] = (uint8_t)n;
        p[1] = (uint8_t)x;
        p[2] = (uint8_t)y;
      }
    }
  }
  return g_format == PixelFormatNone ? NULL : g_buffer;
}

STUB_EXPORT void SkipMPEG2Frames(int32_t count) {
  g_next = count < 0 ? g_frames : (g_next + count > g_frames ? g_frames : g_next + count);
}

STUB_EXPORT void MPEG2Seek(int64_t bytePos) {
  if (!g_open) return;
  int64_t n = bytePos / FrameBytes();
  g_next = n < 0 ? 0 : (n > g_frames ? g_frames : (int32_t)n);
  g_output = 0;
}

STUB_EXPORT void SetRGBScaleFlag(int32_t flag) { g_scale = flag; }

/* Not one of the twelve: lets the tests see the flag the binding passed. */
STUB_EXPORT int32_t StubRGBScaleFlag(void) { return g_scale; }

#ifndef STUB_WITHOUT_WRITE_DATA
STUB_EXPORT int64_t WriteDataToFile(const char* path, int64_t count) {
  (void)path;
  (void)count;
  return 0;
}
#endif
