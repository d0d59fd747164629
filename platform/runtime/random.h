#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

// Pseudo-random integers as the run-time library offers them: reseed, then uniform draws.
class RandomSource {
 public:
  virtual void Randomize() = 0;   // reseed from the current time of day
  virtual int Random(int n) = 0;  // uniform over 0 .. n-1; 0 when n <= 0

 protected:
  ~RandomSource() = default;
};

// The run-time library's generator: a small PCG with a seed taken from the time of day in
// hundredths of a second, the resolution of the classic clock. Draws that follow the same
// seed repeat exactly.
class TimeSeededRandom final : public RandomSource {
 public:
  using TimeOfDayMs = std::function<std::uint32_t()>;

  explicit TimeSeededRandom(TimeOfDayMs timeOfDayMs) : timeOfDayMs_(std::move(timeOfDayMs)) {}

  void Seed(std::uint32_t seed);
  void Randomize() override { Seed(timeOfDayMs_() / 10); }
  int Random(int n) override;

 private:
  std::uint32_t Next();

  TimeOfDayMs timeOfDayMs_;
  std::uint64_t state_ = 0;
};

}  // namespace platform
