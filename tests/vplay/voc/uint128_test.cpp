// The frame clock's 128-bit count: carries and borrows between the halves, saturation at the
// top, long division by the largest divisors, and, where the compiler has a 128-bit integer,
// the same results as it on many values.
#include <gtest/gtest.h>

#include <random>

#include "voc/uint128.h"

namespace vplay::testing {
namespace {

using voc::Uint128;

constexpr std::uint64_t kMax = UINT64_MAX;

// The low half alone wraps in the first sum, so 2^64 - 1 plus 1 gives high 1, low 0. The second is
// the largest carry that still fits. From there on the exact sum is 2^128 or more, and the result
// stays at the maximum instead of wrapping to a small count.
TEST(Uint128, SumsCarryIntoTheHighHalfAndSaturate) {
  EXPECT_EQ(Uint128{kMax}.saturating_add(1), Uint128(1, 0));
  EXPECT_EQ(Uint128(kMax - 1, kMax).saturating_add(1), Uint128(kMax, 0));
  EXPECT_EQ(Uint128::max().saturating_add(1), Uint128::max());
  EXPECT_EQ(Uint128(kMax, 0).saturating_add(Uint128(1, 0)), Uint128::max());
  EXPECT_EQ(Uint128(kMax, 1).saturating_add(kMax), Uint128::max());  // by the carry alone
}

TEST(Uint128, DifferencesBorrowFromTheHighHalf) {
  EXPECT_EQ(Uint128(1, 0) - 1, Uint128{kMax});
  EXPECT_EQ(Uint128::max() - Uint128::max(), Uint128{0});
}

TEST(Uint128, ProductsAreExactUpToTheTopThenSaturate) {
  // (2^64 - 1)^2 is 2^128 - 2^65 + 1, hence high kMax - 1 and low 1. The next product, 2^127,
  // still fits, and doubling it gives 2^128, one past the top.
  EXPECT_EQ(Uint128{kMax}.saturating_multiply(kMax), Uint128(kMax - 1, 1));
  EXPECT_EQ(Uint128(1, 0).saturating_multiply(std::uint64_t{1} << 63), Uint128(1ull << 63, 0));
  EXPECT_EQ(Uint128(1ull << 63, 0).saturating_multiply(2), Uint128::max());
  EXPECT_EQ(Uint128(kMax, kMax).saturating_multiply(1), Uint128::max());
  EXPECT_EQ(Uint128(1, kMax).saturating_multiply(kMax), Uint128::max());  // by the low half's carry
  EXPECT_EQ(Uint128(5, 7).saturating_multiply(0), Uint128{0});
}

TEST(Uint128, QuotientsAndRemaindersOfLongDivision) {
  std::uint32_t remainder = 0;
  // 2^64 is 3 * 0x5555555555555555 + 1, so what is left of the high half must be carried down into
  // the low one.
  EXPECT_EQ(Uint128(1, 0).divide(3, remainder), Uint128{0x5555555555555555});
  EXPECT_EQ(remainder, 1u);
  // 2^128 - 1 factors as (2^32 - 1)(2^32 + 1)(2^64 + 1), so this division is exact, with 2^32 + 1
  // in each half.
  EXPECT_EQ(Uint128::max().divide(0xFFFFFFFF, remainder),
            Uint128(0x0000000100000001, 0x0000000100000001));
  EXPECT_EQ(remainder, 0u);
  EXPECT_EQ(Uint128::max().divide(1, remainder), Uint128::max());
  // A dividend below the divisor comes back whole as the remainder.
  EXPECT_EQ(Uint128{41}.divide(1000000, remainder), Uint128{0});
  EXPECT_EQ(remainder, 41u);
}

TEST(Uint128, ShiftsMoveBitsAcrossTheHalves) {
  EXPECT_EQ(Uint128(0x12345678, 0x9ABCDEF000000000) >> 32, Uint128(0, 0x123456789ABCDEF0));
  // 128 ones shifted by 63 leave 65: one in the high half and 64 in the low.
  EXPECT_EQ(Uint128::max() >> 63, Uint128(1, kMax));
}

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 Native;

Native native(Uint128 value) {
  // Widened before the shift, since shifting a 64-bit value by 64 is undefined.
  return Native{value.high()} << 64 | value.low();
}

Native saturating_add(Native a, Native b) {
  Native sum;
  // The builtin returns true on overflow; all ones then matches Uint128::max().
  return __builtin_add_overflow(a, b, &sum) ? ~Native{0} : sum;
}

Native saturating_multiply(Native a, Native b) {
  Native product;
  return __builtin_mul_overflow(a, b, &product) ? ~Native{0} : product;
}

TEST(Uint128, AgreesWithTheCompilersOwn) {
  // The fixed seed repeats the same sequence, so a failure can be reproduced.
  std::mt19937_64 random(20270103);
  // Values of every size: each half whole, small, or zero.
  auto half = [&] {
    switch (random() % 3) {
      case 0:
        return random();
      case 1:
        return random() % 65536;
      default:
        // Typed, because a lambda with a deduced return type needs the same type from each return.
        return std::uint64_t{0};
    }
  };
  for (int i = 0; i < 100000; ++i) {
    const Uint128 a(half(), half());
    const Uint128 b(half(), half());
    const std::uint64_t factor = half();
    // Setting the lowest bit keeps the divisor from being zero.
    const auto divisor = static_cast<std::uint32_t>(random() | 1);
    ASSERT_EQ(native(a.saturating_add(b)), saturating_add(native(a), native(b)));
    ASSERT_EQ(native(a.saturating_multiply(factor)), saturating_multiply(native(a), factor));
    std::uint32_t remainder = 0;
    ASSERT_EQ(native(a.divide(divisor, remainder)), native(a) / divisor);
    ASSERT_EQ(remainder, native(a) % divisor);
    // A negative difference would wrap in the native type, so only b <= a is compared.
    if (b <= a) {
      ASSERT_EQ(native(a - b), native(a) - native(b));
    }
    ASSERT_EQ(native(a >> 32), native(a) >> 32);
    ASSERT_EQ(a < b, native(a) < native(b));
  }
}
#endif

}  // namespace
}  // namespace vplay::testing
