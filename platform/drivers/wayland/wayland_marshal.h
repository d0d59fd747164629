#pragma once

// The protocols' request functions call the client library's variadic wl_proxy_marshal_flags.
// The library is loaded at run time (wayland_library.cpp), and a variadic call cannot be passed
// on through a pointer, so the headers' calls are made here into the library's array form,
// argument by argument, by type: the generated code passes 32-bit integers (ints, fixed-point
// numbers, enums, file descriptors), strings, arrays, objects, and NULL where the library
// fills in a new object.

#include <wayland-client-core.h>

#include <cstdint>

namespace platform::wayland {

inline wl_argument MarshalArgument(std::int32_t value) {
  wl_argument argument{};
  argument.i = value;
  return argument;
}
inline wl_argument MarshalArgument(std::uint32_t value) {
  wl_argument argument{};
  argument.u = value;
  return argument;
}
inline wl_argument MarshalArgument(const char* value) {
  wl_argument argument{};
  argument.s = value;
  return argument;
}
inline wl_argument MarshalArgument(wl_array* value) {
  wl_argument argument{};
  argument.a = value;
  return argument;
}
template <typename Object>
inline wl_argument MarshalArgument(Object* value) {
  wl_argument argument{};
  argument.o = reinterpret_cast<wl_object*>(value);
  return argument;
}
// NULL, as the generated code writes it where the library makes the new object.
inline wl_argument MarshalArgument(long) {
  wl_argument argument{};
  argument.o = nullptr;
  return argument;
}
inline wl_argument MarshalArgument(std::nullptr_t) {
  wl_argument argument{};
  argument.o = nullptr;
  return argument;
}

template <typename... Arguments>
wl_proxy* MarshalFlags(wl_proxy* proxy, std::uint32_t opcode, const wl_interface* interface,
                       std::uint32_t version, std::uint32_t flags, Arguments... arguments) {
  wl_argument array[sizeof...(Arguments) + 1] = {MarshalArgument(arguments)...};
  return wl_proxy_marshal_array_flags(proxy, opcode, interface, version, flags, array);
}

}  // namespace platform::wayland

#define wl_proxy_marshal_flags ::platform::wayland::MarshalFlags
