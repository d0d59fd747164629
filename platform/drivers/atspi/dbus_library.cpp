// libdbus, loaded when the first dialog shows and looks for the accessibility bus, so that the
// saver, which shows none, never maps it. The functions the bridge calls are defined here and
// pass on to the library's own; a function of its newly called has to be added here too, or
// the program does not link. LoadDBusLibrary says whether all of them are there; nothing is
// called before it has said so.

#include "platform/drivers/atspi/dbus_library.h"

#include <dbus/dbus.h>

#include "platform/posix/shared_library.h"

namespace {

struct DBus {
  decltype(&dbus_bus_get_unique_name) busGetUniqueName = nullptr;
  decltype(&dbus_bus_register) busRegister = nullptr;
  decltype(&dbus_connection_close) connectionClose = nullptr;
  decltype(&dbus_connection_dispatch) connectionDispatch = nullptr;
  decltype(&dbus_connection_get_dispatch_status) connectionGetDispatchStatus = nullptr;
  decltype(&dbus_connection_flush) connectionFlush = nullptr;
  decltype(&dbus_connection_get_is_connected) connectionGetIsConnected = nullptr;
  decltype(&dbus_connection_get_unix_fd) connectionGetUnixFd = nullptr;
  decltype(&dbus_connection_open_private) connectionOpenPrivate = nullptr;
  decltype(&dbus_connection_read_write) connectionReadWrite = nullptr;
  decltype(&dbus_connection_register_fallback) connectionRegisterFallback = nullptr;
  decltype(&dbus_connection_register_object_path) connectionRegisterObjectPath = nullptr;
  decltype(&dbus_connection_send) connectionSend = nullptr;
  decltype(&dbus_connection_send_with_reply_and_block) connectionSendWithReplyAndBlock = nullptr;
  decltype(&dbus_connection_set_exit_on_disconnect) connectionSetExitOnDisconnect = nullptr;
  decltype(&dbus_connection_unref) connectionUnref = nullptr;
  decltype(&dbus_error_free) errorFree = nullptr;
  decltype(&dbus_error_init) errorInit = nullptr;
  decltype(&dbus_message_get_interface) messageGetInterface = nullptr;
  decltype(&dbus_message_get_member) messageGetMember = nullptr;
  decltype(&dbus_message_get_no_reply) messageGetNoReply = nullptr;
  decltype(&dbus_message_get_path) messageGetPath = nullptr;
  decltype(&dbus_message_get_type) messageGetType = nullptr;
  decltype(&dbus_message_iter_append_basic) messageIterAppendBasic = nullptr;
  decltype(&dbus_message_iter_close_container) messageIterCloseContainer = nullptr;
  decltype(&dbus_message_iter_get_arg_type) messageIterGetArgType = nullptr;
  decltype(&dbus_message_iter_get_basic) messageIterGetBasic = nullptr;
  decltype(&dbus_message_iter_init) messageIterInit = nullptr;
  decltype(&dbus_message_iter_init_append) messageIterInitAppend = nullptr;
  decltype(&dbus_message_iter_next) messageIterNext = nullptr;
  decltype(&dbus_message_iter_open_container) messageIterOpenContainer = nullptr;
  decltype(&dbus_message_iter_recurse) messageIterRecurse = nullptr;
  decltype(&dbus_message_new_error) messageNewError = nullptr;
  decltype(&dbus_message_new_method_call) messageNewMethodCall = nullptr;
  decltype(&dbus_message_new_method_return) messageNewMethodReturn = nullptr;
  decltype(&dbus_message_new_signal) messageNewSignal = nullptr;
  decltype(&dbus_message_set_auto_start) messageSetAutoStart = nullptr;
  decltype(&dbus_message_set_no_reply) messageSetNoReply = nullptr;
  decltype(&dbus_message_unref) messageUnref = nullptr;
  decltype(&dbus_validate_utf8) validateUtf8 = nullptr;
};

DBus dbus;

}  // namespace

namespace platform::atspi {

bool LoadDBusLibrary() {
  static const bool loaded = [] {
    void* library = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    DBus found;
    const bool all =
        platform::FindFunction(library, "dbus_bus_get_unique_name", found.busGetUniqueName) &&
        platform::FindFunction(library, "dbus_bus_register", found.busRegister) &&
        platform::FindFunction(library, "dbus_connection_close", found.connectionClose) &&
        platform::FindFunction(library, "dbus_connection_dispatch", found.connectionDispatch) &&
        platform::FindFunction(library, "dbus_connection_get_dispatch_status",
                               found.connectionGetDispatchStatus) &&
        platform::FindFunction(library, "dbus_connection_flush", found.connectionFlush) &&
        platform::FindFunction(library, "dbus_connection_get_is_connected",
                               found.connectionGetIsConnected) &&
        platform::FindFunction(library, "dbus_connection_get_unix_fd", found.connectionGetUnixFd) &&
        platform::FindFunction(library, "dbus_connection_open_private",
                               found.connectionOpenPrivate) &&
        platform::FindFunction(library, "dbus_connection_read_write", found.connectionReadWrite) &&
        platform::FindFunction(library, "dbus_connection_register_fallback",
                               found.connectionRegisterFallback) &&
        platform::FindFunction(library, "dbus_connection_register_object_path",
                               found.connectionRegisterObjectPath) &&
        platform::FindFunction(library, "dbus_connection_send", found.connectionSend) &&
        platform::FindFunction(library, "dbus_connection_send_with_reply_and_block",
                               found.connectionSendWithReplyAndBlock) &&
        platform::FindFunction(library, "dbus_connection_set_exit_on_disconnect",
                               found.connectionSetExitOnDisconnect) &&
        platform::FindFunction(library, "dbus_connection_unref", found.connectionUnref) &&
        platform::FindFunction(library, "dbus_error_free", found.errorFree) &&
        platform::FindFunction(library, "dbus_error_init", found.errorInit) &&
        platform::FindFunction(library, "dbus_message_get_interface", found.messageGetInterface) &&
        platform::FindFunction(library, "dbus_message_get_member", found.messageGetMember) &&
        platform::FindFunction(library, "dbus_message_get_no_reply", found.messageGetNoReply) &&
        platform::FindFunction(library, "dbus_message_get_path", found.messageGetPath) &&
        platform::FindFunction(library, "dbus_message_get_type", found.messageGetType) &&
        platform::FindFunction(library, "dbus_message_iter_append_basic",
                               found.messageIterAppendBasic) &&
        platform::FindFunction(library, "dbus_message_iter_close_container",
                               found.messageIterCloseContainer) &&
        platform::FindFunction(library, "dbus_message_iter_get_arg_type",
                               found.messageIterGetArgType) &&
        platform::FindFunction(library, "dbus_message_iter_get_basic", found.messageIterGetBasic) &&
        platform::FindFunction(library, "dbus_message_iter_init", found.messageIterInit) &&
        platform::FindFunction(library, "dbus_message_iter_init_append",
                               found.messageIterInitAppend) &&
        platform::FindFunction(library, "dbus_message_iter_next", found.messageIterNext) &&
        platform::FindFunction(library, "dbus_message_iter_open_container",
                               found.messageIterOpenContainer) &&
        platform::FindFunction(library, "dbus_message_iter_recurse", found.messageIterRecurse) &&
        platform::FindFunction(library, "dbus_message_new_error", found.messageNewError) &&
        platform::FindFunction(library, "dbus_message_new_method_call",
                               found.messageNewMethodCall) &&
        platform::FindFunction(library, "dbus_message_new_method_return",
                               found.messageNewMethodReturn) &&
        platform::FindFunction(library, "dbus_message_new_signal", found.messageNewSignal) &&
        platform::FindFunction(library, "dbus_message_set_auto_start", found.messageSetAutoStart) &&
        platform::FindFunction(library, "dbus_message_set_no_reply", found.messageSetNoReply) &&
        platform::FindFunction(library, "dbus_message_unref", found.messageUnref) &&
        platform::FindFunction(library, "dbus_validate_utf8", found.validateUtf8);
    if (all) dbus = found;
    return all;
  }();
  return loaded;
}

}  // namespace platform::atspi

extern "C" {

const char* dbus_bus_get_unique_name(DBusConnection* connection) {
  return dbus.busGetUniqueName(connection);
}

dbus_bool_t dbus_bus_register(DBusConnection* connection, DBusError* error) {
  return dbus.busRegister(connection, error);
}

void dbus_connection_close(DBusConnection* connection) {
  dbus.connectionClose(connection);
}

DBusDispatchStatus dbus_connection_dispatch(DBusConnection* connection) {
  return dbus.connectionDispatch(connection);
}

DBusDispatchStatus dbus_connection_get_dispatch_status(DBusConnection* connection) {
  return dbus.connectionGetDispatchStatus(connection);
}

void dbus_connection_flush(DBusConnection* connection) {
  dbus.connectionFlush(connection);
}

dbus_bool_t dbus_connection_get_is_connected(DBusConnection* connection) {
  return dbus.connectionGetIsConnected(connection);
}

dbus_bool_t dbus_connection_get_unix_fd(DBusConnection* connection, int* fd) {
  return dbus.connectionGetUnixFd(connection, fd);
}

DBusConnection* dbus_connection_open_private(const char* address, DBusError* error) {
  return dbus.connectionOpenPrivate(address, error);
}

dbus_bool_t dbus_connection_read_write(DBusConnection* connection, int timeout_milliseconds) {
  return dbus.connectionReadWrite(connection, timeout_milliseconds);
}

dbus_bool_t dbus_connection_register_fallback(DBusConnection* connection, const char* path,
                                              const DBusObjectPathVTable* vtable, void* user_data) {
  return dbus.connectionRegisterFallback(connection, path, vtable, user_data);
}

dbus_bool_t dbus_connection_register_object_path(DBusConnection* connection, const char* path,
                                                 const DBusObjectPathVTable* vtable,
                                                 void* user_data) {
  return dbus.connectionRegisterObjectPath(connection, path, vtable, user_data);
}

dbus_bool_t dbus_connection_send(DBusConnection* connection, DBusMessage* message,
                                 dbus_uint32_t* client_serial) {
  return dbus.connectionSend(connection, message, client_serial);
}

DBusMessage* dbus_connection_send_with_reply_and_block(DBusConnection* connection,
                                                       DBusMessage* message,
                                                       int timeout_milliseconds, DBusError* error) {
  return dbus.connectionSendWithReplyAndBlock(connection, message, timeout_milliseconds, error);
}

void dbus_connection_set_exit_on_disconnect(DBusConnection* connection,
                                            dbus_bool_t exit_on_disconnect) {
  dbus.connectionSetExitOnDisconnect(connection, exit_on_disconnect);
}

void dbus_connection_unref(DBusConnection* connection) {
  dbus.connectionUnref(connection);
}

void dbus_error_free(DBusError* error) {
  dbus.errorFree(error);
}

void dbus_error_init(DBusError* error) {
  dbus.errorInit(error);
}

const char* dbus_message_get_interface(DBusMessage* message) {
  return dbus.messageGetInterface(message);
}

const char* dbus_message_get_member(DBusMessage* message) {
  return dbus.messageGetMember(message);
}

dbus_bool_t dbus_message_get_no_reply(DBusMessage* message) {
  return dbus.messageGetNoReply(message);
}

const char* dbus_message_get_path(DBusMessage* message) {
  return dbus.messageGetPath(message);
}

int dbus_message_get_type(DBusMessage* message) {
  return dbus.messageGetType(message);
}

dbus_bool_t dbus_message_iter_append_basic(DBusMessageIter* iter, int type, const void* value) {
  return dbus.messageIterAppendBasic(iter, type, value);
}

dbus_bool_t dbus_message_iter_close_container(DBusMessageIter* iter, DBusMessageIter* sub) {
  return dbus.messageIterCloseContainer(iter, sub);
}

int dbus_message_iter_get_arg_type(DBusMessageIter* iter) {
  return dbus.messageIterGetArgType(iter);
}

void dbus_message_iter_get_basic(DBusMessageIter* iter, void* value) {
  dbus.messageIterGetBasic(iter, value);
}

dbus_bool_t dbus_message_iter_init(DBusMessage* message, DBusMessageIter* iter) {
  return dbus.messageIterInit(message, iter);
}

void dbus_message_iter_init_append(DBusMessage* message, DBusMessageIter* iter) {
  dbus.messageIterInitAppend(message, iter);
}

dbus_bool_t dbus_message_iter_next(DBusMessageIter* iter) {
  return dbus.messageIterNext(iter);
}

dbus_bool_t dbus_message_iter_open_container(DBusMessageIter* iter, int type,
                                             const char* contained_signature,
                                             DBusMessageIter* sub) {
  return dbus.messageIterOpenContainer(iter, type, contained_signature, sub);
}

void dbus_message_iter_recurse(DBusMessageIter* iter, DBusMessageIter* sub) {
  dbus.messageIterRecurse(iter, sub);
}

DBusMessage* dbus_message_new_error(DBusMessage* reply_to, const char* error_name,
                                    const char* error_message) {
  return dbus.messageNewError(reply_to, error_name, error_message);
}

DBusMessage* dbus_message_new_method_call(const char* bus_name, const char* path, const char* iface,
                                          const char* method) {
  return dbus.messageNewMethodCall(bus_name, path, iface, method);
}

DBusMessage* dbus_message_new_method_return(DBusMessage* method_call) {
  return dbus.messageNewMethodReturn(method_call);
}

DBusMessage* dbus_message_new_signal(const char* path, const char* iface, const char* name) {
  return dbus.messageNewSignal(path, iface, name);
}

void dbus_message_set_auto_start(DBusMessage* message, dbus_bool_t auto_start) {
  dbus.messageSetAutoStart(message, auto_start);
}

void dbus_message_set_no_reply(DBusMessage* message, dbus_bool_t no_reply) {
  dbus.messageSetNoReply(message, no_reply);
}

void dbus_message_unref(DBusMessage* message) {
  dbus.messageUnref(message);
}

dbus_bool_t dbus_validate_utf8(const char* alleged_utf8, DBusError* error) {
  return dbus.validateUtf8(alleged_utf8, error);
}

}  // extern "C"
