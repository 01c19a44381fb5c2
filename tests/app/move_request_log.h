#pragma once
// The moves programs ask of the window manager on a test's X server (_NET_WM_MOVERESIZE,
// direction MOVE), seen from an X connection of the test's own: the request goes to the
// root window for every client that watches the root's children.
#include <QWidget>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vexlo::test {

class MoveRequestLog {
 public:
  explicit MoveRequestLog(int display) : c_(xcb_connect((":" + std::to_string(display)).c_str(), nullptr)) {
    if (xcb_connection_has_error(c_)) return;
    const char name[] = "_NET_WM_MOVERESIZE";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr);
    if (atom) moveResize_ = atom->atom;
    std::free(atom);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root, XCB_CW_EVENT_MASK,
                                 &mask);
    Sync();
  }
  ~MoveRequestLog() { xcb_disconnect(c_); }
  MoveRequestLog(const MoveRequestLog&) = delete;
  MoveRequestLog& operator=(const MoveRequestLog&) = delete;

  bool Watching() const { return !xcb_connection_has_error(c_) && moveResize_ != XCB_ATOM_NONE; }

  // The moves asked for w's window so far (every request the X server had taken in when
  // this was called).
  int Moves(const QWidget& w) {
    Sync();
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
      if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
        if (m->type == moveResize_ && m->format == 32 && m->data.data32[2] == kMove) moved_.push_back(m->window);
      }
      std::free(e);
    }
    int count = 0;
    for (xcb_window_t id : moved_) count += id == w.winId();
    return count;
  }

 private:
  static constexpr uint32_t kMove = 8;  // _NET_WM_MOVERESIZE_MOVE

  // A round trip: every event the server sent before it is in the queue.
  void Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

  xcb_connection_t* c_;
  xcb_atom_t moveResize_ = XCB_ATOM_NONE;
  std::vector<xcb_window_t> moved_;
};

}  // namespace vexlo::test
