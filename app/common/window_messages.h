#pragma once
// Messages that the other windows send synchronously to the main window.
#include <cstdint>
#include <functional>

namespace vexlo {

inline constexpr uint32_t WM_USER = 0x0400;
inline constexpr uint32_t WM_MOVING = 0x0216;
inline constexpr uint32_t WM_LIBRARY_CLOSED = WM_USER + 10;    // 0, 0
inline constexpr uint32_t WM_TIP_CLOSED = WM_USER + 1000;      // 1 "Don't display" checked, else 0
inline constexpr uint32_t WM_LIBRARY_ENTRY = WM_USER + 1001;   // entry index; 0 select, 1 delete, 2 clear
inline constexpr uint32_t WM_LIBRARY_COMMAND = WM_USER + 1002; // 0; command code 0..13
inline constexpr uint32_t WM_VIEWER_NAVIGATE = WM_USER + 1003; // 0; 0..4
inline constexpr uint32_t WM_VIDEO_DROPPED = WM_USER + 1004;   // 0, 0

// LParam values of WM_LIBRARY_ENTRY and WM_VIEWER_NAVIGATE.
enum LibraryEntryAction : intptr_t { kEntrySelect = 0, kEntryDelete = 1, kEntryClear = 2 };
enum ViewerNavigateAction : intptr_t {
  kNavigatePrevious = 0,
  kNavigateNext = 1,
  kNavigateSlideShow = 2,
  kNavigateViewerPrevious = 3,
  kNavigateViewerNext = 4,
};
// WM_LIBRARY_COMMAND codes the main window handles itself (1 to 4 and 10 to 13 save and
// export the entry).
inline constexpr intptr_t kLibraryView = 0;
inline constexpr intptr_t kLibraryWallpaperCentred = 6;
inline constexpr intptr_t kLibraryWallpaperStretched = 8;
inline constexpr intptr_t kLibraryNoWallpaper = 9;

// The main window's handler of these messages, called synchronously: it returns when the
// message has been handled.
using WindowMessageHandler = std::function<intptr_t(uint32_t message, intptr_t wParam, intptr_t lParam)>;

}  // namespace vexlo
