#pragma once

#include "platform/base/types.h"

namespace platform::win32 {

// Waiting for the thread's next message or a deadline, whichever comes first, to the
// millisecond or better: a timeout of MsgWaitForMultipleObjectsEx alone, and SetTimer, are
// rounded to the system tick (10-16 ms). While a timer runs, the wait is on a high-resolution
// waitable timer; where the system has none, on an ordinary one with the system's timer
// resolution raised to 1 ms for as long as it is held.
class MessageWait {
 public:
  MessageWait() = default;
  ~MessageWait();
  MessageWait(const MessageWait&) = delete;
  MessageWait& operator=(const MessageWait&) = delete;

  // Takes the fine timer for the program's first running timer and gives it back with its last.
  void Hold();
  void Release();
  bool Held() const { return holders_ > 0; }

  // Waits until a message (or input already in the queue) is there or `remaining` microseconds
  // have passed; kForever waits for a message alone.
  void Until(Micros remaining);

 private:
  void* timer_ = nullptr;  // HANDLE
  bool raisedResolution_ = false;
  int holders_ = 0;
};

}  // namespace platform::win32
