#include "platform/runtime/random.h"

namespace platform {

namespace {

// PCG32 (XSH RR): a 64-bit linear congruential state, output by a xorshift and a rotation
// chosen by the top bits. One fixed stream is enough here.
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;  // any odd value

}  // namespace

void TimeSeededRandom::Seed(std::uint32_t seed) {
  // Stepping before and after adding the seed spreads nearby seeds (consecutive hundredths of
  // a second) across the state space.
  state_ = 0;
  Next();
  state_ += seed;
  Next();
}

std::uint32_t TimeSeededRandom::Next() {
  const std::uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<std::uint32_t>(old >> 59u);
  return (xorShifted >> rotation) | (xorShifted << ((0u - rotation) & 31u));
}

int TimeSeededRandom::Random(int n) {
  if (n <= 0) return 0;
  // Multiply-shift maps a 32-bit draw onto 0 .. n-1; rejecting the few low products that would
  // make some results one draw more likely removes the bias.
  const auto range = static_cast<std::uint32_t>(n);
  std::uint64_t product = std::uint64_t{Next()} * range;
  auto low = static_cast<std::uint32_t>(product);
  if (low < range) {
    const std::uint32_t threshold = (0u - range) % range;
    while (low < threshold) {
      product = std::uint64_t{Next()} * range;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<int>(product >> 32u);
}

}  // namespace platform
