#include "platform/runtime/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

namespace platform {
namespace {

TimeSeededRandom Seeded(std::uint32_t seed) {
  TimeSeededRandom random([] { return 0u; });
  random.Seed(seed);
  return random;
}

std::vector<int> Draws(TimeSeededRandom& random, int n, int count) {
  std::vector<int> draws;
  for (int i = 0; i < count; ++i)
    draws.push_back(random.Random(n));
  return draws;
}

TEST(TimeSeededRandomTest, DrawsStayInRange) {
  TimeSeededRandom random = Seeded(4711);
  for (const int n : {1, 2, 3, 11, 40, 1000, INT_MAX}) {
    for (int i = 0; i < 20000; ++i) {
      const int draw = random.Random(n);
      ASSERT_GE(draw, 0) << "n=" << n;
      ASSERT_LT(draw, n) << "n=" << n;
    }
  }
  for (const int n : {0, -1, INT_MIN})
    EXPECT_EQ(random.Random(n), 0) << "n=" << n;
}

TEST(TimeSeededRandomTest, SameSeedRepeatsTheSequence) {
  TimeSeededRandom a = Seeded(123456);
  TimeSeededRandom b = Seeded(999);
  b.Seed(123456);  // reseeding forgets what came before
  EXPECT_EQ(Draws(a, 40, 1000), Draws(b, 40, 1000));

  TimeSeededRandom c = Seeded(123457);
  a.Seed(123456);
  EXPECT_NE(Draws(a, 40, 1000), Draws(c, 40, 1000));
}

TEST(TimeSeededRandomTest, RandomizeSeedsFromHundredthsOfASecond) {
  std::uint32_t nowMs = 0;
  TimeSeededRandom random([&nowMs] { return nowMs; });
  const auto drawsAt = [&](std::uint32_t ms) {
    nowMs = ms;
    random.Randomize();
    return Draws(random, 1000000, 8);
  };
  const std::vector<int> at12340 = drawsAt(12340);
  EXPECT_EQ(drawsAt(12349), at12340) << "same hundredth of a second";
  EXPECT_NE(drawsAt(12350), at12340) << "next hundredth";

  TimeSeededRandom explicitSeed = Seeded(1234);
  EXPECT_EQ(Draws(explicitSeed, 1000000, 8), at12340);
}

TEST(TimeSeededRandomTest, NearbySeedsGiveUnrelatedFirstDraws) {
  // Successive ticks reseed from successive hundredths; their first steps must still vary.
  std::set<int> firstSteps;
  for (std::uint32_t seed = 5000; seed < 5400; ++seed) {
    TimeSeededRandom random = Seeded(seed);
    firstSteps.insert(random.Random(40));
  }
  EXPECT_EQ(firstSteps.size(), 40u);
}

TEST(TimeSeededRandomTest, DrawsAreRoughlyUniform) {
  TimeSeededRandom random = Seeded(2024);
  for (const int n : {2, 11, 40}) {
    constexpr int kPerBucket = 20000;
    std::vector<int> counts(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n * kPerBucket; ++i)
      ++counts[static_cast<std::size_t>(random.Random(n))];
    for (int value = 0; value < n; ++value) {
      // About 140 is one standard deviation; 5% is over seven of them.
      EXPECT_NEAR(counts[static_cast<std::size_t>(value)], kPerBucket, kPerBucket / 20)
          << "n=" << n << " value=" << value;
    }
  }
}

}  // namespace
}  // namespace platform
