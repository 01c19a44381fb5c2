/*
 * quillon: MPEG-2 program-stream and video decoder.
 *
 * The whole interface of the library. All state lives in one decoding context per
 * loaded copy of the library; the functions are not re-entrant and must be called
 * from one thread at a time. Load a separate copy of the library file for each
 * independent decoder.
 */
#ifndef QUILLON_H
#define QUILLON_H

#include <stdint.h>

#if defined(QUILLON_BUILDING)
#define QUILLON_API __attribute__((visibility("default")))
#else
#define QUILLON_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Frame geometry: Width and Height are the macroblock-rounded decoded size. */
typedef struct TVideoFrameInfo {
    int32_t Width;
    int32_t Height;
    double FrameRate;
} TVideoFrameInfo;

/* Stream state: Position is where the demultiplexer has read to (ahead of the
 * picture being decoded); FramesOutput counts frames completed since the last open
 * or seek; StartPts is the low 32 bits of the last video time stamp seen before
 * the first decoded I-picture. */
typedef struct TVideoFileInfo {
    int64_t Length;
    int64_t Position;
    int32_t FramesOutput;
    int32_t StartPts;
} TVideoFileInfo;

/* Pixel formats of GetMPEG2Frame. */
enum {
    PixelFormatNone = 0,   /* null, no conversion */
    PixelFormatRgb24 = 1,  /* Width*Height*3 bytes B,G,R, rows bottom-up (default) */
    PixelFormatLuma = 2,   /* Y plane, top row first, stride Width; valid until the next call */
    PixelFormatPlanar = 3  /* Y, Cb, Cr planes of Width*Height bytes each, top row first */
};

/* Read callback of OpenMPEG2Stream: copy up to count bytes of the stream starting at
 * position into buffer and return the number delivered (0 at the end). */
typedef uint32_t (*QuillonReadCallback)(int64_t position, char* buffer, uint32_t count,
                                        uintptr_t user);

/* Opens a region of a file: start is a byte offset, length -1 means to the end.
 * Returns 1 when opened, 0 on failure (missing file, negative start, empty region,
 * anything but a regular file or a block device, which is refused without blocking). */
QUILLON_API int32_t OpenMPEG2File(const char* path, int64_t start, int64_t length);

/* Opens a region of a raw drive, read like OpenMPEG2File (length -1: to the end of the
 * device). Drive n is the path in the environment variable QUILLON_DRIVE<n> when that is
 * set and not empty (a device such as /dev/sr0, or a disk image file); otherwise it is
 * /dev/<name> of the n-th entry, counted from 0, of the whole disks listed in /sys/block
 * sorted by name, leaving out loop, ram, zram, optical (sr) and floppy (fd) devices.
 * Returns 1 when opened, 0 on failure (no such drive, no read permission on the device,
 * negative start, empty region). */
QUILLON_API int32_t OpenMPEG2Disk(uint8_t drive, int64_t start, int64_t length);

/* Opens a stream behind a read callback. cache != 0 keeps the last MiB read so that
 * the callback is read strictly forward. */
QUILLON_API int32_t OpenMPEG2Stream(QuillonReadCallback read, int32_t cache, int64_t length,
                                    uintptr_t user);

/* Releases the source and the frame stores. */
QUILLON_API void CloseMPEG2File(void);

/* Sets the pixel format of the frames GetMPEG2Frame returns: one of the PixelFormat values
 * above (PixelFormatRgb24 after load); any other value gives null frames, as
 * PixelFormatNone does. The value is stored as given and is kept across opens and closes.
 * It takes effect at the next frame the library completes (a frame picture, or the second
 * field of a pair, so a call between the two fields applies to that frame); frames already
 * returned are not converted again. */
QUILLON_API void SetMPEG2PixelFormat(int32_t format);

/* A null info pointer is ignored. With no usable stream (before the first open,
 * after close, after an open that returned 0) GetMPEG2FileInfo gives four zeros. */
QUILLON_API void GetMPEG2FrameInfo(TVideoFrameInfo* info);
QUILLON_API void GetMPEG2FileInfo(TVideoFileInfo* info);

/* Decodes one coded picture (a frame or one field) and returns the frame next in
 * display order, or null at the end of the stream, after a fatal fault, or with
 * PixelFormatNone. The buffer is owned by the library, overwritten by the next
 * call and freed by close, a new open or unload. */
QUILLON_API uint8_t* GetMPEG2Frame(void);

/* Decodes count pictures without colour conversion; a negative count decodes to
 * the end of the stream. */
QUILLON_API void SkipMPEG2Frames(int32_t count);

/* Positions on the 2048-byte sector that holds bytePos and decodes from the next
 * I-picture. */
QUILLON_API void MPEG2Seek(int64_t bytePos);

/* 0: plain conversion coefficients; otherwise the scaled set. */
QUILLON_API void SetRGBScaleFlag(int32_t flag);

/* Copies count raw bytes of the region (not demultiplexed), from the position
 * GetMPEG2FileInfo reports, into the file at path, created or truncated; a negative count
 * copies to the end of the region. Decoding is unaffected: the position is restored.
 * Returns the number of bytes written, fewer than count when the region ends or a write
 * fails. 0 means nothing was written: count 0 or the region already at its end (the file
 * is then created empty), or no region is open, path is null, or the file cannot be
 * created; a block device, a folder or the very file being read is refused and left
 * untouched. */
QUILLON_API int64_t WriteDataToFile(const char* path, int64_t count);

#ifdef __cplusplus
}
#endif

#endif /* QUILLON_H */
