#pragma once

#include "platform/drivers/x11/x11_xlib.h"

#include "platform/drivers/x11/x11_connection.h"

namespace platform::x11 {

// The invisible cursor our windows wear while the program hides the cursor: one that draws and
// masks nothing, made on first use and kept until the driver closes.
class BlankCursor {
 public:
  explicit BlankCursor(Connection& connection) : connection_(connection) {}
  ~BlankCursor();
  BlankCursor(const BlankCursor&) = delete;
  BlankCursor& operator=(const BlankCursor&) = delete;

  Cursor Get();

 private:
  Connection& connection_;
  Cursor cursor_ = None;
};

}  // namespace platform::x11
