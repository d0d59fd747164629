#pragma once

#include "platform/drivers/atspi/dbus_library.h"

#include "platform/drivers/atspi/atspi_objects.h"

namespace platform::atspi {

// The answer to a method call on one of the application's objects, through the interfaces a
// reader asks (Accessible, Application, Component, Action, Value, Text, the properties of
// each and the cache); null when there is no such object, interface or method, or the
// arguments are not the method's: the caller answers with an error then.
DBusMessage* Answer(ExportedApplication& app, DBusMessage* call);

// The role as AT-SPI numbers it.
std::uint32_t RoleNumber(AccessibleRole role);

}  // namespace platform::atspi
