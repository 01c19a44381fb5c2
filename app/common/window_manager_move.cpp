#include "app/common/window_manager_move.h"

#include <QGuiApplication>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace vexlo {

#if QT_CONFIG(xcb)

namespace {

// _NET_WM_MOVERESIZE_MOVE, the message's direction for a move by the pointer.
constexpr uint32_t kMove = 8;

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  Reply<xcb_intern_atom_reply_t> r(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return r ? r->atom : XCB_ATOM_NONE;
}

// Whether the window manager lists atom in _NET_SUPPORTED on the root window.
bool Supported(xcb_connection_t* c, xcb_atom_t atom) {
  const xcb_atom_t supported = Atom(c, "_NET_SUPPORTED");
  if (atom == XCB_ATOM_NONE || supported == XCB_ATOM_NONE) return false;
  Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
      c, xcb_get_property(c, 0, Root(c), supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
  if (!r || r->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
  const int count = xcb_get_property_value_length(r.get()) / 4;
  for (int i = 0; i < count; ++i)
    if (atoms[i] == atom) return true;
  return false;
}

void SendMove(xcb_connection_t* c, xcb_atom_t moveResize, xcb_window_t window, int x, int y) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = moveResize;
  message.data.data32[0] = static_cast<uint32_t>(x);
  message.data.data32[1] = static_cast<uint32_t>(y);
  message.data.data32[2] = kMove;
  message.data.data32[3] = XCB_BUTTON_INDEX_1;
  message.data.data32[4] = 1;  // source: a normal application
  xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(c);
}

}  // namespace

bool StartWindowManagerMove(QWidget& window) {
  xcb_connection_t* c = Connection();
  if (c == nullptr) return false;
  const xcb_atom_t moveResize = Atom(c, "_NET_WM_MOVERESIZE");
  if (!Supported(c, moveResize)) return false;
  Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(c, xcb_query_pointer(c, Root(c)), nullptr));
  if (!pointer || !pointer->same_screen || !(pointer->mask & XCB_BUTTON_MASK_1)) return false;
  // The window manager grabs the pointer for the move: the press's implicit grab is let go.
  xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
  SendMove(c, moveResize, static_cast<xcb_window_t>(window.winId()), pointer->root_x, pointer->root_y);
  return true;
}

#else

bool StartWindowManagerMove(QWidget&) { return false; }

#endif

}  // namespace vexlo
