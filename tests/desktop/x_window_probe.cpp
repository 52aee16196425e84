// A small X client that checks what a window manager relies on:
//
//   x_window_probe ping WINDOW   sends WINDOW a _NET_WM_PING as a window
//                                manager does and prints the milliseconds
//                                until the answer; exit 1 without an answer
//                                in 3 s.
//   x_window_probe cover WINDOW  covers WINDOW with another window for a
//                                moment, and a second later compares its
//                                pixels with those before; prints the share
//                                that differ, exit 1 when it is 2 % or more
//                                (the window did not repaint).
//   x_window_probe maximize WINDOW  asks the window manager to maximise
//                                WINDOW, as a taskbar does (_NET_WM_STATE).
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// XCB hands out replies and events as malloc'ed memory that the caller must release with free, so
// the deleter is free and not delete.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Takes ownership of reply. A null reply becomes an empty pointer, which callers test like a bool
// and for which free is not called.
template <class T>
Reply<T> Owned(T* reply) {
  return Reply<T>(reply, &std::free);
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  // The 0 for only_if_exists makes the server create an unknown name, so NONE comes back only when
  // the request itself fails. Each call waits for a round trip.
  const auto reply =
      Owned(xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

int Ping(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
  const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
  const xcb_atom_t ping = Atom(connection, "_NET_WM_PING");
  // Clients answer to the root window, some with the one mask, some with
  // the other.
  const uint32_t rootEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // Selected before the ping goes out, since the server handles a connection's requests in order
  // and a quick answer would otherwise be lost. Event masks are kept per client, so the window
  // manager's own selection on the root stays as it is.
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &rootEvents);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = protocols;
  message.data.data32[0] = ping;
  message.data.data32[1] = XCB_CURRENT_TIME;
  // The answer carries this window back in the same slot, which tells it from answers about other
  // windows.
  message.data.data32[2] = window;
  const auto sent = Clock::now();
  // With an empty mask the server delivers the event to the client that created the window,
  // whatever events that client selected.
  xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
  const auto deadline = sent + std::chrono::seconds(3);
  while (Clock::now() < deadline) {
    // Empties the queue before sleeping in poll: events XCB has already read from the socket would
    // not make the descriptor readable again. Each event is freed at the end of its turn, also
    // after continue.
    while (const auto event = Owned(xcb_poll_for_event(connection))) {
      // The server sets the top bit on events that come from a send request; without the mask, a
      // client message (33) would arrive as 161 and never match.
      if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) continue;
      const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
      if (answer->type == protocols && answer->data.data32[0] == ping && answer->data.data32[2] == window) {
        std::printf("%lld\n", static_cast<long long>(
                                  std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count()));
        return 0;
      }
    }
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    // Waits at most 50 ms at a time, so the deadline is checked again even when nothing arrives.
    poll(&descriptor, 1, 50);
  }
  std::printf("no answer\n");
  return 1;
}

struct Area {
  int16_t x, y;
  uint16_t width, height;
};

// Geometry alone gives a position relative to the parent, which may be a window manager's frame,
// so the window's origin is translated to root coordinates. A failed request gives an empty area.
Area ScreenArea(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
  const auto geometry = Owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  const auto place = Owned(
      xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr));
  if (!geometry || !place) return {0, 0, 0, 0};
  return {place->dst_x, place->dst_y, geometry->width, geometry->height};
}

// Reads from the root, so the result is what the screen shows there, including other windows on
// top. The server refuses an empty area or one reaching beyond the screen, and the result is then
// an empty string.
std::string Pixels(xcb_connection_t* connection, xcb_window_t root, const Area& area) {
  const auto image = Owned(xcb_get_image_reply(
      connection,
      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, area.x, area.y, area.width, area.height, ~0u),
      nullptr));
  if (!image) return {};
  return std::string(reinterpret_cast<const char*>(xcb_get_image_data(image.get())),
                     xcb_get_image_data_length(image.get()));
}

int Cover(xcb_connection_t* connection, const xcb_screen_t& screen, xcb_window_t window) {
  const Area area = ScreenArea(connection, screen.root, window);
  const std::string before = Pixels(connection, screen.root, area);
  const xcb_window_t cover = xcb_generate_id(connection);
  // The values must follow the order of the mask bits: background pixel, then override-redirect,
  // which keeps the window manager from framing or moving the cover.
  const uint32_t values[] = {0x123456, 1};
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, cover, screen.root, area.x, area.y, area.width, area.height, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                    values);
  xcb_map_window(connection, cover);
  xcb_flush(connection);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  xcb_destroy_window(connection, cover);
  xcb_flush(connection);
  // Destroying the cover exposes the window again; this is the time its client gets to repaint.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const std::string after = Pixels(connection, screen.root, area);
  // Also keeps the division below from dividing by zero.
  if (before.empty() || before.size() != after.size()) {
    std::printf("no image\n");
    return 1;
  }
  size_t differing = 0;
  // Takes four bytes as a pixel and compares the first three. A window of 100 x 50 gives 20000
  // bytes, or 5000 pixels: 99 differing make 0.0198 and pass, 100 make 0.0200 and fail.
  for (size_t at = 0; at + 4 <= before.size(); at += 4) differing += before.compare(at, 3, after, at, 3) != 0;
  const double share = static_cast<double>(differing) / static_cast<double>(before.size() / 4);
  std::printf("%.4f\n", share);
  return share < 0.02 ? 0 : 1;
}

// Returns 0 once the request is sent; whether the window was maximised is left to the caller to
// check.
int Maximize(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
  constexpr uint32_t kAdd = 1;
  constexpr uint32_t kFromAPager = 2;
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom(connection, "_NET_WM_STATE");
  message.data.data32[0] = kAdd;
  message.data.data32[1] = Atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT");
  message.data.data32[2] = Atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ");
  message.data.data32[3] = kFromAPager;
  // Sent to the root with the redirect mask, which reaches the window manager because it is the
  // client that selects it.
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: x_window_probe ping|cover|maximize WINDOW\n");
    return 2;
  }
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection)) return 2;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // Moves on to the screen the display name selects, whose root the commands use.
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
  // Base 0 accepts hexadecimal and decimal alike: 0x1e00007 and 31457287 name the same window.
  const auto window = static_cast<xcb_window_t>(std::stoul(argv[2], nullptr, 0));
  const std::string command = argv[1];
  const int result = command == "ping"       ? Ping(connection, screens.data->root, window)
                     : command == "cover"    ? Cover(connection, *screens.data, window)
                     : command == "maximize" ? Maximize(connection, screens.data->root, window)
                                             : 2;
  xcb_disconnect(connection);
  return result;
}
