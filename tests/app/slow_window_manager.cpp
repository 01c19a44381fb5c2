/*
 * Runs a reparenting window manager on its own X connection and thread, slow to place what it
 * frames. The constructor starts the thread, which claims substructure redirect on the root and
 * then polls events. A map request frames the client at the screen's corner and pings it, and a
 * ping answer marks that frame answered. Each pass of the loop calls PlaceAnswered, which moves a
 * frame to its recorded place only after PlaceFrames has released it and its client has answered.
 * The test thread and the event thread share frames_ under mutex_, and the constructor returns
 * only after the thread has set running_ and the problem text.
 */
#include "slow_window_manager.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vexlo::test {

namespace {

// A ConfigureNotify the window manager sends: where the client now is on the screen.
void TellPlace(xcb_connection_t* c, xcb_window_t client, int x, int y, int width, int height) {
  // Zero-initialised, so fields left unset, such as the sibling and border width, go out as zero.
  // Propagate 0 with the structure-notify mask delivers the event only to clients that select
  // StructureNotify on the client window itself.
  xcb_configure_notify_event_t e{};
  e.response_type = XCB_CONFIGURE_NOTIFY;
  e.event = client;
  e.window = client;
  e.x = static_cast<int16_t>(x);
  e.y = static_cast<int16_t>(y);
  e.width = static_cast<uint16_t>(width);
  e.height = static_cast<uint16_t>(height);
  xcb_send_event(c, 0, client, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&e));
}

// Interns with only_if_exists 0, so a missing atom is created; a failed reply gives XCB_ATOM_NONE.
// Each call waits for a round trip, and Ping and PingAnswered make two of them per message.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return atom;
}

// A _NET_WM_PING to the client; it answers once it has taken in every event before it.
void Ping(xcb_connection_t* c, xcb_window_t client) {
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = client;
  e.type = Atom(c, "WM_PROTOCOLS");
  e.data.data32[0] = Atom(c, "_NET_WM_PING");
  // data32[2] carries the client window, so the answer names the client it came from; PingAnswered
  // reads it back from there.
  e.data.data32[1] = XCB_CURRENT_TIME;
  e.data.data32[2] = client;
  // An empty event mask delivers the message to the client that created the window.
  xcb_send_event(c, 0, client, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
}

// The client whose answer to a ping e is, or XCB_WINDOW_NONE.
xcb_window_t PingAnswered(xcb_connection_t* c, const xcb_client_message_event_t& e) {
  // A client answers a ping by sending it back to the root, where this connection receives it
  // through substructure redirect. Any other client message gives XCB_WINDOW_NONE, which matches
  // no frame.
  return e.format == 32 && e.type == Atom(c, "WM_PROTOCOLS") && e.data.data32[0] == Atom(c, "_NET_WM_PING")
             ? xcb_window_t{e.data.data32[2]}
             : xcb_window_t{XCB_WINDOW_NONE};
}

}  // namespace

SlowWindowManager::SlowWindowManager(int display) : display_(display) {
  // started and problem live on the constructor's stack. The thread may touch them only until it
  // stores started = 1, so every path writes problem before that store and touches neither
  // afterwards.
  std::atomic<int> started{0};
  std::string problem;  // why it does not run, set before started
  thread_ = std::thread([this, &started, &problem] {
    // Connects to ":N", for example ":99" when display is 99.
    xcb_connection_t* c = xcb_connect((":" + std::to_string(display_)).c_str(), nullptr);
    if (xcb_connection_has_error(c)) {  // a failed connection has no set-up to read
      problem = "no X server answers";
      xcb_disconnect(c);
      started = 1;
      return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Only one client may select substructure redirect on the root. The checked request makes the
    // server's refusal come back as an error, and that error is how another running window manager
    // shows.
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask));
    const bool redirected = !xcb_connection_has_error(c) && error == nullptr;
    std::free(error);
    if (!redirected)
      problem = xcb_connection_has_error(c) ? "the X server closed the connection" : "another window manager runs";
    // running_ is a plain bool. It is written before the atomic store to started, and the
    // constructor reads it only after seeing started, so the constructor reads the value the
    // thread wrote.
    running_ = redirected;
    started = 1;
    if (!redirected) {
      xcb_disconnect(c);
      return;
    }
    // The destructor sets stop_. With the 2 ms sleep, the loop notices it within a few
    // milliseconds.
    while (!stop_) {
      xcb_generic_event_t* e = xcb_poll_for_event(c);
      // Runs on every pass, with or without an event, so a frame released by PlaceFrames moves
      // without waiting for new traffic. It takes mutex_ itself, so it must come before the lock
      // below.
      PlaceAnswered(c);
      if (e == nullptr) {
        if (xcb_connection_has_error(c)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      std::lock_guard<std::mutex> lock(mutex_);
      // Masking with 0x7f drops the bit the server sets on events sent with SendEvent, so ping
      // answers still match XCB_CLIENT_MESSAGE.
      switch (e->response_type & 0x7f) {
        case XCB_MAP_REQUEST: {
          const xcb_window_t client = reinterpret_cast<xcb_map_request_event_t*>(e)->window;
          // The client's own geometry, read before reparenting, is kept as the place the frame
          // moves to later. The frame itself starts at 0, 0 on the root with the client's size.
          xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, client), nullptr);
          if (g == nullptr) break;
          const xcb_window_t frame = xcb_generate_id(c);
          // The client's own requests, and its unmapping, come to the frame's watcher.
          const uint32_t frameMask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
          xcb_create_window(c, XCB_COPY_FROM_PARENT, frame, root, 0, 0, g->width, g->height, 0,
                            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, frameMask);
          // With the client in this connection's save set, the server puts the client back on the
          // root, mapped, if this connection ends while the client is still framed.
          xcb_change_save_set(c, XCB_SET_MODE_INSERT, client);
          xcb_reparent_window(c, client, frame, 0, 0);
          xcb_map_window(c, client);
          xcb_map_window(c, frame);
          // The frame starts with placed, released and answered all false, so Waiting counts it
          // until PlaceAnswered or a configure request places it.
          frames_.push_back({client, frame, g->x, g->y});
          std::free(g);
          // Sent after the map requests, so the answer shows that the client has handled every
          // event it had before the ping.
          Ping(c, client);
          break;
        }
        case XCB_CLIENT_MESSAGE: {
          const xcb_window_t client = PingAnswered(c, *reinterpret_cast<xcb_client_message_event_t*>(e));
          // An unrelated message gives XCB_WINDOW_NONE and marks nothing.
          for (Frame& f : frames_)
            if (f.client == client) f.answered = true;
          break;
        }
        case XCB_CONFIGURE_REQUEST: {
          const auto* r = reinterpret_cast<xcb_configure_request_event_t*>(e);
          const auto f = std::find_if(frames_.begin(), frames_.end(), [&](const Frame& f) { return f.client == r->window; });
          if (f == frames_.end()) {
            // Not framed: as asked.
            uint32_t values[7];
            int n = 0;
            if (r->value_mask & XCB_CONFIG_WINDOW_X) values[n++] = static_cast<uint32_t>(r->x);
            if (r->value_mask & XCB_CONFIG_WINDOW_Y) values[n++] = static_cast<uint32_t>(r->y);
            if (r->value_mask & XCB_CONFIG_WINDOW_WIDTH) values[n++] = r->width;
            if (r->value_mask & XCB_CONFIG_WINDOW_HEIGHT) values[n++] = r->height;
            if (r->value_mask & XCB_CONFIG_WINDOW_BORDER_WIDTH) values[n++] = r->border_width;
            if (r->value_mask & XCB_CONFIG_WINDOW_SIBLING) values[n++] = r->sibling;
            if (r->value_mask & XCB_CONFIG_WINDOW_STACK_MODE) values[n++] = r->stack_mode;
            xcb_configure_window(c, r->window, r->value_mask, values);
            break;
          }
          xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, f->frame), nullptr);
          if (g == nullptr) break;
          // Fields the request leaves out keep the frame's current values. For example, a request
          // carrying only x = 100 for a 200x150 frame at 0, 0 gives x 100, y 0, 200x150.
          const int x = (r->value_mask & XCB_CONFIG_WINDOW_X) ? r->x : g->x;
          const int y = (r->value_mask & XCB_CONFIG_WINDOW_Y) ? r->y : g->y;
          const int width = (r->value_mask & XCB_CONFIG_WINDOW_WIDTH) ? r->width : g->width;
          const int height = (r->value_mask & XCB_CONFIG_WINDOW_HEIGHT) ? r->height : g->height;
          std::free(g);
          const uint32_t frameValues[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                          static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
          xcb_configure_window(c, f->frame,
                               XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                   XCB_CONFIG_WINDOW_HEIGHT,
                               frameValues);
          const uint32_t clientValues[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
          // Only the size goes to the client, which stays at 0, 0 inside its frame.
          xcb_configure_window(c, f->client, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, clientValues);
          f->x = x;
          f->y = y;
          // A framed window that asks to move counts as placed at once. Waiting stops counting it,
          // and PlaceAnswered leaves it alone.
          f->placed = true;
          // Moving the frame does not move the client relative to its parent, so the server sends
          // the client no real event with its screen position. This synthetic event tells it.
          TellPlace(c, f->client, x, y, width, height);
          break;
        }
        case XCB_UNMAP_NOTIFY: {
          const auto* u = reinterpret_cast<xcb_unmap_notify_event_t*>(e);
          const auto f = std::find_if(frames_.begin(), frames_.end(), [&](const Frame& f) { return f.client == u->window; });
          if (f == frames_.end()) break;
          xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, f->frame), nullptr);
          // Returns the client to the root at the frame's position, so it stays where it was
          // shown. If the geometry query fails, the client goes to 0, 0.
          xcb_reparent_window(c, f->client, root, g ? g->x : 0, g ? g->y : 0);
          std::free(g);
          // The client is no longer framed, so it leaves the save set.
          xcb_change_save_set(c, XCB_SET_MODE_DELETE, f->client);
          xcb_destroy_window(c, f->frame);
          frames_.erase(f);
          break;
        }
        case XCB_DESTROY_NOTIFY: {
          const auto* d = reinterpret_cast<xcb_destroy_notify_event_t*>(e);
          const auto f = std::find_if(frames_.begin(), frames_.end(), [&](const Frame& f) { return f.client == d->window; });
          if (f == frames_.end()) break;
          // The client is already gone, so there is nothing to reparent and only the frame is
          // destroyed.
          xcb_destroy_window(c, f->frame);
          frames_.erase(f);
          break;
        }
        default:
          break;
      }
      std::free(e);
      // Sends every request queued while handling this event.
      xcb_flush(c);
    }
    xcb_disconnect(c);
  });
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // ADD_FAILURE fails the test but lets construction finish. On this path no frames are ever
  // recorded, so Waiting returns 0.
  if (!running_) ADD_FAILURE() << "the slow window manager does not run on display :" << display_ << ": " << problem;
}

SlowWindowManager::~SlowWindowManager() {
  // The thread sees stop_ on its next pass, disconnects and returns. If the thread ended early,
  // join returns at once.
  stop_ = true;
  thread_.join();
}

int SlowWindowManager::Waiting() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Counts frames not yet placed, whether or not they are released or answered.
  return static_cast<int>(std::count_if(frames_.begin(), frames_.end(), [](const Frame& f) { return !f.placed; }));
}

void SlowWindowManager::PlaceFrames() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Releases only the frames recorded so far. A window mapped after this call starts unreleased.
  for (Frame& f : frames_) f.released = true;
}

// Called only on the event thread, with that thread's connection. It takes mutex_, so the caller
// must not hold it. The move sends the client no ConfigureNotify, and each move is flushed at
// once.
void SlowWindowManager::PlaceAnswered(xcb_connection_t* c) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Frame& f : frames_)
    if (!f.placed && f.released && f.answered) {
      const uint32_t at[] = {static_cast<uint32_t>(f.x), static_cast<uint32_t>(f.y)};
      xcb_configure_window(c, f.frame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
      xcb_flush(c);
      f.placed = true;
    }
}

}  // namespace vexlo::test
