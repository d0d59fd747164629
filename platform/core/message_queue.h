#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/messages.h"

namespace platform {

// First in, first out, on a ring that only grows: steady traffic never allocates.
class MessageQueue {
 public:
  bool Empty() const { return count_ == 0; }
  std::size_t Size() const { return count_; }

  void Push(const TMsg& msg) {
    if (count_ == ring_.size()) Grow();
    ring_[(head_ + count_) % ring_.size()] = msg;
    ++count_;
  }

  // Ahead of everything queued: what translating a message makes is taken next.
  void PushFront(const TMsg& msg) {
    if (count_ == ring_.size()) Grow();
    head_ = (head_ + ring_.size() - 1) % ring_.size();
    ring_[head_] = msg;
    ++count_;
  }

  bool Pop(TMsg& msg) {
    if (count_ == 0) return false;
    msg = ring_[head_];
    head_ = (head_ + 1) % ring_.size();
    --count_;
    return true;
  }

 private:
  void Grow() {
    std::vector<TMsg> bigger(ring_.empty() ? 64 : ring_.size() * 2);
    for (std::size_t i = 0; i < count_; ++i)
      bigger[i] = ring_[(head_ + i) % ring_.size()];
    ring_ = std::move(bigger);
    head_ = 0;
  }

  std::vector<TMsg> ring_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace platform
