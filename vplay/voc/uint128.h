// An unsigned 128-bit count in two 64-bit halves, with the few saturating operations the frame
// clock needs, so it computes alike on every host (32-bit ones have no 128-bit integer).
#pragma once

#include <compare>
#include <cstdint>

namespace vplay::voc {

class Uint128 {
 public:
  constexpr Uint128(std::uint64_t low = 0) : high_(0), low_(low) {}
  constexpr Uint128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}
  static constexpr Uint128 max() { return {UINT64_MAX, UINT64_MAX}; }

  constexpr std::uint64_t high() const { return high_; }
  constexpr std::uint64_t low() const { return low_; }
  constexpr auto operator<=>(const Uint128&) const = default;

  // The sum, or max() when it does not fit.
  constexpr Uint128 saturating_add(Uint128 other) const {
    const std::uint64_t low = low_ + other.low_;
    const std::uint64_t carry = low < low_ ? 1 : 0;
    const std::uint64_t high = high_ + other.high_;
    if (high < high_ || high + carry < high) {
      return max();
    }
    return {high + carry, low};
  }
  // The difference; `other` is at most this.
  constexpr Uint128 operator-(Uint128 other) const {
    return {high_ - other.high_ - (low_ < other.low_ ? 1 : 0), low_ - other.low_};
  }
  // The product, or max() when it does not fit.
  constexpr Uint128 saturating_multiply(std::uint64_t factor) const {
    const Uint128 of_high = product(high_, factor);
    const Uint128 of_low = product(low_, factor);
    if (of_high.high_ != 0) {
      return max();
    }
    return Uint128{of_high.low_, 0}.saturating_add(of_low);
  }
  // The quotient by a nonzero 32-bit divisor, the remainder in `remainder`: long division
  // over 32-bit digits, each step's dividend fitting 64 bits.
  constexpr Uint128 divide(std::uint32_t divisor, std::uint32_t& remainder) const {
    std::uint64_t rest = 0;
    std::uint64_t digits[4] = {high_ >> 32, high_ & kLow32, low_ >> 32, low_ & kLow32};
    for (std::uint64_t& digit : digits) {
      const std::uint64_t dividend = rest << 32 | digit;
      digit = dividend / divisor;
      rest = dividend % divisor;
    }
    remainder = static_cast<std::uint32_t>(rest);
    return {digits[0] << 32 | digits[1], digits[2] << 32 | digits[3]};
  }
  // Shifted towards the low end by 0 < bits < 64.
  constexpr Uint128 operator>>(int bits) const {
    return {high_ >> bits, low_ >> bits | high_ << (64 - bits)};
  }

 private:
  static constexpr std::uint64_t kLow32 = 0xFFFFFFFF;

  // The full product of two 64-bit numbers, from their 32-bit halves.
  static constexpr Uint128 product(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t low_low = (a & kLow32) * (b & kLow32);
    const std::uint64_t low_high = (a & kLow32) * (b >> 32);
    const std::uint64_t high_low = (a >> 32) * (b & kLow32);
    const std::uint64_t high_high = (a >> 32) * (b >> 32);
    const std::uint64_t middle = (low_low >> 32) + (low_high & kLow32) + (high_low & kLow32);
    return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
            middle << 32 | (low_low & kLow32)};
  }

  std::uint64_t high_;
  std::uint64_t low_;
};

}  // namespace vplay::voc
