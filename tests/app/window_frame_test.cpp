// Runs the window on a real X server under a window manager (run_under_window_manager.sh),
// which puts its frame around the window only once it is mapped. The outer size is read from
// the X server itself, not from Qt.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QScreen>
#include <QTest>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "app/main_window.h"

namespace vantrel::testing {
namespace {

std::string Describe(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" +
         std::to_string(r.x()) + "+" + std::to_string(r.y());
}

}  // namespace
}  // namespace vantrel::testing

// Readable failures: GoogleTest finds these beside Qt's types.
void PrintTo(const QRect& r, std::ostream* out) { *out << vantrel::testing::Describe(r); }
void PrintTo(const QSize& s, std::ostream* out) { *out << s.width() << "x" << s.height(); }

namespace vantrel::testing {
namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// A connection of the test's own to the X server.
class XServer {
 public:
  XServer() : connection_(xcb_connect(nullptr, nullptr)) {}
  ~XServer() { xcb_disconnect(connection_); }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Connected() const { return xcb_connection_has_error(connection_) == 0; }
  xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root; }

  xcb_atom_t Atom(const char* name) const {
    ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name),
                              nullptr),
        &std::free);
    if (!reply) return XCB_ATOM_NONE;
    return reply->atom;
  }

  // A window manager announces itself on the root window.
  bool HasWindowManager() const {
    ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, Root(),
                                                Atom("_NET_SUPPORTING_WM_CHECK"),
                                                XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    return reply && xcb_get_property_value_length(reply.get()) == 4;
  }

  // The window's rectangle on the screen, its border included.
  QRect ScreenRect(xcb_window_t window) const {
    ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr),
        &std::free);
    ReplyPtr<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, Root(), 0, 0), nullptr),
        &std::free);
    if (!geometry || !origin) return {};
    const int border = geometry->border_width;
    return QRect(origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                 geometry->height + 2 * border);
  }

  // The top-level window that holds the client: the window manager's frame, or the client
  // itself when nothing framed it.
  xcb_window_t Outermost(xcb_window_t window) const {
    for (;;) {
      ReplyPtr<xcb_query_tree_reply_t> tree(
          xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr),
          &std::free);
      if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return window;
      window = tree->parent;
    }
  }

  QRect OuterRect(xcb_window_t client) const { return ScreenRect(Outermost(client)); }

  // What a user's drag of the caption amounts to: the window manager moves the frame
  // (a pager's _NET_MOVERESIZE_WINDOW request, north-west gravity: the frame's corner).
  void MoveAsUser(xcb_window_t client, int x, int y) {
    constexpr std::uint32_t kNorthWest = 1, kGivenX = 1 << 8, kGivenY = 1 << 9, kFromPager = 2 << 12;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = client;
    message.type = Atom("_NET_MOVERESIZE_WINDOW");
    message.data.data32[0] = kNorthWest | kGivenX | kGivenY | kFromPager;
    message.data.data32[1] = static_cast<std::uint32_t>(x);
    message.data.data32[2] = static_cast<std::uint32_t>(y);
    xcb_send_event(connection_, 0, Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
  }

 private:
  xcb_connection_t* connection_;
};

// Lets the event loop run until the condition holds (or a few seconds pass), then a little
// longer, since a wrong resize would come after the move it answers.
bool Settles(const std::function<bool()>& condition) {
  if (!QTest::qWaitFor(condition, 10000)) return false;
  QTest::qWait(300);
  return condition();
}

TEST(WindowFrame, OpensCentredByItsOuterSizeAndKeepsItWhenMoved) {
  XServer x;
  ASSERT_TRUE(x.Connected()) << "no X server at DISPLAY";
  ASSERT_TRUE(QTest::qWaitFor([&] { return x.HasWindowManager(); }, 10000))
      << "no window manager came up";

  app::MainWindow window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));
  const auto client = static_cast<xcb_window_t>(window.winId());
  const QSize outer = app::MainWindow::kOuterSize;

  const QRect screen = window.screen()->geometry();
  ASSERT_EQ(screen.size(), QSize(1920, 1080));
  const QRect centred(QPoint(770, 307), outer);
  EXPECT_TRUE(Settles([&] { return x.OuterRect(client) == centred; }))
      << "outer " << Describe(x.OuterRect(client)) << ", wanted " << Describe(centred);
  ASSERT_NE(x.Outermost(client), client) << "the window manager put no frame around the window";
  const QSize inside = x.ScreenRect(client).size();
  EXPECT_LT(inside.width(), outer.width());
  EXPECT_LT(inside.height(), outer.height());
  EXPECT_EQ(window.frameGeometry(), centred);
  EXPECT_EQ(window.size(), inside);

  struct Move {
    const char* by;
    QPoint to;
    std::function<void()> move;
  };
  const Move moves[] = {
      {"the user", {300, 200}, [&] { x.MoveAsUser(client, 300, 200); }},
      {"the program", {100, 50}, [&] { window.move(100, 50); }},
      {"the user again", {640, 480}, [&] { x.MoveAsUser(client, 640, 480); }},
  };
  for (const Move& m : moves) {
    m.move();
    const QRect wanted(m.to, outer);
    EXPECT_TRUE(Settles([&] { return x.OuterRect(client) == wanted; }))
        << "moved by " << m.by << ": outer " << Describe(x.OuterRect(client)) << ", wanted "
        << Describe(wanted);
    EXPECT_EQ(x.ScreenRect(client).size(), inside) << "moved by " << m.by;
    EXPECT_EQ(window.frameGeometry(), wanted) << "moved by " << m.by;
  }
}

}  // namespace
}  // namespace vantrel::testing
