/*
 * Puts the program on the accessibility bus: Connect opens a private connection, registers the
 * object paths and asks the registry to embed the application. Calls come in through Dispatch,
 * which has libdbus hand them to Message and Handle, and Answer builds the reply. Window and
 * control notifications go the other way, as signals through Send. Both directions share app_,
 * whose window list decides what counts as being on the bus.
 */
#include "platform/drivers/atspi/atspi_bridge.h"

#include <algorithm>
#include <functional>

#include "platform/drivers/atspi/atspi_replies.h"
#include "platform/drivers/atspi/dbus_message.h"

namespace platform::atspi {

namespace {

constexpr const char* kObjectEvents = "org.a11y.atspi.Event.Object";
constexpr const char* kWindowEvents = "org.a11y.atspi.Event.Window";
constexpr const char* kFocusEvents = "org.a11y.atspi.Event.Focus";

// The objects of the application live under one path, and the cache beside them.
constexpr const char* kObjectsPath = "/org/a11y/atspi/accessible";
constexpr const char* kCachePath = "/org/a11y/atspi/cache";

}  // namespace

std::unique_ptr<Bridge> Bridge::Connect(const std::string& address, std::string name) {
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
  if (!connection) {
    dbus_error_free(&error);
    return nullptr;
  }
  // Keeps libdbus from ending the process when the bus goes away; Dispatch returns false instead.
  dbus_connection_set_exit_on_disconnect(connection, FALSE);
  if (!dbus_bus_register(connection, &error)) {
    dbus_error_free(&error);
    // A private connection has to be closed by its owner before the last reference is dropped.
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return nullptr;
  }
  std::unique_ptr<Bridge> bridge(new Bridge(connection));
  bridge->app_.bus = dbus_bus_get_unique_name(connection);
  bridge->app_.name = std::move(name);
  dbus_connection_get_unix_fd(connection, &bridge->fd_);
  static const DBusObjectPathVTable vtable = {nullptr, &Bridge::Message, nullptr,
                                              nullptr, nullptr,          nullptr};
  // A fallback also takes the paths below kObjectsPath, so windows and controls need no
  // registration of their own. libdbus keeps the bridge pointer for Message, so the bridge has to
  // last until its destructor closes the connection.
  dbus_connection_register_fallback(connection, kObjectsPath, &vtable, bridge.get());
  dbus_connection_register_object_path(connection, kCachePath, &vtable, bridge.get());

  // Joins the desktop. The registry may ask about us before it answers, and we answer only
  // from the loop: so the answer is not waited for.
  DBusMessage* embed = dbus_message_new_method_call(kRegistry.data(), kRootPath.data(),
                                                    "org.a11y.atspi.Socket", "Embed");
  {
    Writer w(embed);
    w.Reference(bridge->app_.bus, kRootPath);
  }
  dbus_message_set_no_reply(embed, TRUE);
  dbus_connection_send(connection, embed, nullptr);
  dbus_message_unref(embed);
  dbus_connection_flush(connection);
  return bridge;
}

Bridge::~Bridge() {
  dbus_connection_close(connection_);
  dbus_connection_unref(connection_);
}

bool Bridge::Dispatch(bool& handled) {
  if (!dbus_connection_read_write(connection_, 0)) return false;
  // One read can bring in several messages, and the descriptor does not turn readable again for
  // those already read, so the queue is emptied here. The flag is raised but not cleared; the
  // caller starts it at false.
  while (dbus_connection_get_dispatch_status(connection_) == DBUS_DISPATCH_DATA_REMAINS) {
    handled = true;
    dbus_connection_dispatch(connection_);
  }
  dbus_connection_flush(connection_);
  return dbus_connection_get_is_connected(connection_);
}

DBusHandlerResult Bridge::Message(DBusConnection*, DBusMessage* message, void* self) {
  return static_cast<Bridge*>(self)->Handle(message);
}

DBusHandlerResult Bridge::Handle(DBusMessage* message) {
  if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL)
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  DBusMessage* reply = Answer(app_, message);
  // A missing answer becomes an error reply, so the caller is not left waiting for its timeout.
  if (!reply) {
    const char* member = dbus_message_get_member(message);
    reply = dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD, member ? member : "");
  }
  // A call that wants no reply has still been carried out; just the reply is dropped. Sending
  // takes its own reference, so ours is released either way.
  if (!dbus_message_get_no_reply(message)) dbus_connection_send(connection_, reply, nullptr);
  dbus_message_unref(reply);
  return DBUS_HANDLER_RESULT_HANDLED;
}

// Every event has the same five arguments: detail, two numbers, a variant and a dictionary of
// properties, left empty. A control gaining the focus sends "focused", 1, 0 and a variant holding
// 0. What `value` writes must match variantSignature.
void Bridge::Send(const std::string& path, const char* kind, const char* member, const char* detail,
                  int detail1, int detail2, const char* variantSignature,
                  const std::function<void(Writer&)>& value) {
  DBusMessage* signal = dbus_message_new_signal(path.c_str(), kind, member);
  if (!signal) return;
  {
    Writer w(signal);
    w.String(detail);
    w.Int32(detail1);
    w.Int32(detail2);
    {
      Writer variant(w, DBUS_TYPE_VARIANT, variantSignature);
      value(variant);
    }
    Writer properties(w, DBUS_TYPE_ARRAY, "{sv}");
  }
  dbus_connection_send(connection_, signal, nullptr);
  dbus_message_unref(signal);
  dbus_connection_flush(connection_);
}

void Bridge::SendState(Accessible& object, const char* state, bool on) {
  Send(app_.PathOf(object), kObjectEvents, "StateChanged", state, on ? 1 : 0, 0, "i",
       [](Writer& w) { w.Int32(0); });
}

// The signal comes from the root, the windows' parent, and names the window in its variant.
void Bridge::ChildrenChanged(Accessible& window, bool added, int index) {
  std::string path = app_.PathOf(window);
  Send(std::string(kRootPath), kObjectEvents, "ChildrenChanged", added ? "add" : "remove", index, 0,
       "(so)", [this, &path](Writer& w) { w.Reference(app_.bus, path); });
}

void Bridge::WindowShown(Accessible& window) {
  if (std::ranges::find(app_.windows, &window) != app_.windows.end()) return;
  app_.windows.push_back(&window);
  const std::string name = window.AccessibleName();
  // The window is listed before it is announced, so a reader that asks about it finds it. Its
  // index is the last one: 2 for a third window.
  ChildrenChanged(window, true, static_cast<int>(app_.windows.size()) - 1);
  Send(app_.PathOf(window), kWindowEvents, "Create", "", 0, 0, "s",
       [&name](Writer& w) { w.String(name); });
  SendState(window, "showing", true);
}

void Bridge::WindowHidden(Accessible& window) {
  auto at = std::ranges::find(app_.windows, &window);
  if (at == app_.windows.end()) return;
  const int index = static_cast<int>(at - app_.windows.begin());
  const std::string name = window.AccessibleName();
  // Takes back in reverse order what WindowShown announced. The window stays listed until its
  // removal is sent, and it keeps its path number for the next time it is shown.
  SendState(window, "showing", false);
  Send(app_.PathOf(window), kWindowEvents, "Destroy", "", 0, 0, "s",
       [&name](Writer& w) { w.String(name); });
  ChildrenChanged(window, false, index);
  app_.windows.erase(at);
}

void Bridge::WindowActivated(Accessible& window, bool active) {
  if (!app_.Exported(window)) return;
  const std::string name = window.AccessibleName();
  Send(app_.PathOf(window), kWindowEvents, active ? "Activate" : "Deactivate", "", 0, 0, "s",
       [&name](Writer& w) { w.String(name); });
  SendState(window, "active", active);
  // A window without controls has the focus itself.
  if (active && window.States().focusable) FocusChanged(window);
}

void Bridge::FocusChanged(Accessible& control) {
  if (!app_.Exported(control)) return;
  Send(app_.PathOf(control), kFocusEvents, "Focus", "", 0, 0, "i", [](Writer& w) { w.Int32(0); });
  SendState(control, "focused", true);
}

void Bridge::ValueChanged(Accessible& control) {
  if (!app_.Exported(control)) return;
  // Read once, so both events carry the same number.
  const double value = control.ValueRange().current;
  Send(app_.PathOf(control), kObjectEvents, "PropertyChange", "accessible-value", 0, 0, "d",
       [value](Writer& w) { w.Double(value); });
  Send(app_.PathOf(control), kObjectEvents, "ValueChanged", "", 0, 0, "d",
       [value](Writer& w) { w.Double(value); });
}

void Bridge::NameChanged(Accessible& object) {
  if (!app_.Exported(object)) return;
  const std::string name = object.AccessibleName();
  Send(app_.PathOf(object), kObjectEvents, "PropertyChange", "accessible-name", 0, 0, "s",
       [&name](Writer& w) { w.String(name); });
}

void Bridge::Destroyed(Accessible& object) {
  // Must come before Forget: the parting signals need the window's path, and PathOf would give a
  // forgotten window a new number.
  if (std::ranges::find(app_.windows, &object) != app_.windows.end()) WindowHidden(object);
  app_.Forget(object);
}

}  // namespace platform::atspi
