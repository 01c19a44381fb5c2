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

// The main window's handler of these messages, called synchronously: it returns when the
// message has been handled.
using WindowMessageHandler = std::function<intptr_t(uint32_t message, intptr_t wParam, intptr_t lParam)>;

}  // namespace vexlo
