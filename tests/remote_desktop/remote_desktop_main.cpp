// Input of the tests' own on mutter, through its remote-desktop interface on the session bus
// (org.gnome.Mutter.RemoteDesktop), which a headless mutter has where it has no input devices:
//
//   trelvo_remote_desktop move DX DY [DX DY ...]   relative moves of the pointer, 20 ms apart
//   trelvo_remote_desktop key KEYSYM               a key (its X keysym, such as 0x61 for "a")
//                                                  pressed and released, twice
//   trelvo_remote_desktop to X Y                   the pointer to (X, Y) of the layout, from
//                                                  its corner, where a long move takes it
//   trelvo_remote_desktop click X Y                the same, and the left button pressed and
//                                                  released there
//   trelvo_remote_desktop drag X Y DX DY           the left button pressed at (X, Y), the
//                                                  pointer moved by (DX, DY), released
//   trelvo_remote_desktop hold DX DY               a pointer moved once, then kept, doing
//                                                  nothing, until it is stopped; "ready" on
//                                                  standard output once it is there
//
// Each run is a session of its own, whose devices go as it ends. mutter makes a session's
// keyboard at its first key event, and the press that makes it may be lost on the way (mutter
// refuses a release of a key not pressed, which would make it harmlessly): the key is typed
// again a moment later, as a keyboard plugged in is typed on (wtype waits likewise). Exit code
// 0 once mutter has had every event, 1 when the bus or the interface is not there.

#include <dbus/dbus.h>
#include <linux/input-event-codes.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr char kService[] = "org.gnome.Mutter.RemoteDesktop";
constexpr char kSessionInterface[] = "org.gnome.Mutter.RemoteDesktop.Session";
constexpr int kCallTimeoutMs = 10000;

DBusConnection* bus = nullptr;
std::string session;

// Calls `method` with the arguments `append` adds; the reply, or nullptr with the error said.
template <typename Append>
DBusMessage* Call(const char* path, const char* interface, const char* method, Append append) {
  DBusMessage* call = dbus_message_new_method_call(kService, path, interface, method);
  DBusMessageIter args;
  dbus_message_iter_init_append(call, &args);
  append(args);
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kCallTimeoutMs, &error);
  dbus_message_unref(call);
  if (!reply) {
    std::fprintf(stderr, "trelvo_remote_desktop: %s: %s\n", method, error.message);
    dbus_error_free(&error);
  }
  return reply;
}

bool SessionCall(const char* method, auto append) {
  DBusMessage* reply = Call(session.c_str(), kSessionInterface, method, append);
  if (reply) dbus_message_unref(reply);
  return reply != nullptr;
}

bool Open() {
  DBusError error;
  dbus_error_init(&error);
  bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
  if (!bus) {
    std::fprintf(stderr, "trelvo_remote_desktop: no session bus: %s\n", error.message);
    dbus_error_free(&error);
    return false;
  }
  DBusMessage* reply =
      Call("/org/gnome/Mutter/RemoteDesktop", kService, "CreateSession", [](DBusMessageIter&) {});
  if (!reply) return false;
  const char* path = nullptr;
  DBusMessageIter result;
  if (dbus_message_iter_init(reply, &result) &&
      dbus_message_iter_get_arg_type(&result) == DBUS_TYPE_OBJECT_PATH)
    dbus_message_iter_get_basic(&result, &path);
  if (path) session = path;
  dbus_message_unref(reply);
  return !session.empty() && SessionCall("Start", [](DBusMessageIter&) {});
}

void Pause(long milliseconds = 20) {
  timespec gap{0, milliseconds * 1000 * 1000};
  nanosleep(&gap, nullptr);
}

bool Move(double dx, double dy) {
  bool done = SessionCall("NotifyPointerMotionRelative", [&](DBusMessageIter& args) {
    dbus_message_iter_append_basic(&args, DBUS_TYPE_DOUBLE, &dx);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_DOUBLE, &dy);
  });
  Pause();
  return done;
}

bool Key(std::uint32_t keysym, bool pressed) {
  dbus_bool_t state = pressed;
  bool done = SessionCall("NotifyKeyboardKeysym", [&](DBusMessageIter& args) {
    dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &keysym);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_BOOLEAN, &state);
  });
  Pause();
  return done;
}

bool Button(bool pressed) {
  std::int32_t button = BTN_LEFT;
  dbus_bool_t state = pressed;
  bool done = SessionCall("NotifyPointerButton", [&](DBusMessageIter& args) {
    dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &button);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_BOOLEAN, &state);
  });
  Pause();
  return done;
}

// Relative moves only need no screencast stream: the corner first, beyond any layout.
bool MoveTo(double x, double y) {
  return Move(-100000, -100000) && Move(x, y);
}

int Usage() {
  std::fputs(
      "usage: trelvo_remote_desktop move DX DY [DX DY ...] | key KEYSYM | to X Y | click X Y |\n"
      "       drag X Y DX DY | hold DX DY\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view command = argv[1];
  bool ok = false;
  if (command == "move" && argc >= 4 && argc % 2 == 0) {
    if (!Open()) return 1;
    ok = true;
    for (int i = 2; ok && i + 1 < argc; i += 2)
      ok = Move(std::atof(argv[i]), std::atof(argv[i + 1]));
  } else if (command == "key" && argc == 3) {
    if (!Open()) return 1;
    auto keysym = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 0));
    ok = Key(keysym, true) && Key(keysym, false);
    Pause(300);
    ok = ok && Key(keysym, true) && Key(keysym, false);
  } else if (command == "to" && argc == 4) {
    if (!Open()) return 1;
    ok = MoveTo(std::atof(argv[2]), std::atof(argv[3]));
  } else if (command == "click" && argc == 4) {
    if (!Open()) return 1;
    ok = MoveTo(std::atof(argv[2]), std::atof(argv[3])) && Button(true) && Button(false);
  } else if (command == "drag" && argc == 6) {
    if (!Open()) return 1;
    ok = MoveTo(std::atof(argv[2]), std::atof(argv[3])) && Button(true) &&
         Move(std::atof(argv[4]), std::atof(argv[5])) && Button(false);
  } else if (command == "hold" && argc == 4) {
    if (!Open() || !Move(std::atof(argv[2]), std::atof(argv[3]))) return 1;
    std::puts("ready");
    std::fflush(stdout);
    // Until a signal ends it: the session, and its pointer, go with the connection.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    int signal = 0;
    sigwait(&stop, &signal);
    ok = true;
  } else {
    return Usage();
  }
  if (!SessionCall("Stop", [](DBusMessageIter&) {})) ok = false;
  return ok ? 0 : 1;
}
