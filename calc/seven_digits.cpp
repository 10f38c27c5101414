#include "calc/seven_digits.h"

#include <array>
#include <cmath>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace kolvaran {
namespace {

// 10^-32 to 10^51, each the nearest binary64 value (a decimal literal is rounded to nearest):
// enough to bring every finite binary32 magnitude, 1.4 * 10^-45 to 3.4 * 10^38, to seven
// integer digits.
constexpr int kLowestPower = -32;
constexpr std::array<double, 84> kPowersOfTen = {
    1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21,
    1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,
    1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,
    1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,  1e14,  1e15,
    1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27,
    1e28,  1e29,  1e30,  1e31,  1e32,  1e33,  1e34,  1e35,  1e36,  1e37,  1e38,  1e39,
    1e40,  1e41,  1e42,  1e43,  1e44,  1e45,  1e46,  1e47,  1e48,  1e49,  1e50,  1e51};

// magnitude * 10^power, rounded once more: the binary32 magnitude is exact in binary64 and the
// power is off by at most half a binary64 unit, so the result is within 2^-52 of its exact value,
// relatively; below 10^7 < 2^24 that is less than 2^-28.
double Scaled(float magnitude, int power) {
  return static_cast<double>(magnitude) *
         kPowersOfTen[static_cast<std::size_t>(power - kLowestPower)];
}

// floor(log10(2^n)) for |n| up to 1650: 78913 / 2^18 is log10(2) to six digits, and no multiple
// n * log10(2) in that range lies close enough to an integer for the difference to show.
constexpr int FloorLog10OfPowerOfTwo(int n) {
  return (n * 78913) >> 18;
}

// An unsigned integer of up to 256 bits: wide enough for (2^25 - 1) * 2^172 (below 2^197), the
// largest number the exact comparison below builds.
class WideInteger {
 public:
  explicit WideInteger(std::uint32_t value) { limbs_[0] = value; }

  // Multiplies by base^exponent, as many factors of base at a time as fit into one limb.
  void MultiplyByPower(std::uint32_t base, int exponent) {
    while (exponent > 0) {
      std::uint32_t factor = 1;
      while (exponent > 0 && factor <= kLimbMax / base) {
        factor *= base;
        --exponent;
      }
      MultiplyBy(factor);
    }
  }

  friend std::strong_ordering operator<=>(const WideInteger& a, const WideInteger& b) {
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
    }
    return std::strong_ordering::equal;
  }

 private:
  static constexpr std::uint32_t kLimbMax = std::numeric_limits<std::uint32_t>::max();

  void MultiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
  }

  std::array<std::uint32_t, 8> limbs_{};
};

// How the exact magnitude * 10^power compares with below + 1/2, asked only when the binary64
// product cannot tell. With magnitude = significand * 2^exponent, both sides are doubled and
// every negative power moved to the other side, so that two integers are compared.
std::strong_ordering CompareWithHalfAbove(float magnitude, int power, std::uint32_t below) {
  int exponent = 0;
  const double fraction = std::frexp(static_cast<double>(magnitude), &exponent);
  const auto significand = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
  exponent -= 24;
  WideInteger scaled(2 * significand);
  WideInteger half(2 * below + 1);
  (exponent >= 0 ? scaled : half).MultiplyByPower(2, std::abs(exponent));
  (power >= 0 ? scaled : half).MultiplyByPower(10, std::abs(power));
  return scaled <=> half;
}

// Well above the binary64 product's error (2^-28). About one binary32 magnitude in 200 falls
// this close to a half, most of them exactly on it, and takes the exact comparison.
constexpr double kNearHalf = 0x1p-26;

bool RoundsUp(float magnitude, int power, double scaled, std::uint32_t below) {
  const double rest = scaled - below;  // exact: both are below 2^24 and below is scaled's floor
  if (rest < 0.5 - kNearHalf) return false;
  if (rest > 0.5 + kNearHalf) return true;
  const std::strong_ordering order = CompareWithHalfAbove(magnitude, power, below);
  return order > 0 || (order == 0 && below % 2 == 1);
}

SevenDigits Spelt(std::uint32_t digits, int exponent) {
  SevenDigits result{};
  for (int i = 6; i >= 0; --i) {
    result.digits[i] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  result.count = 7;
  while (result.count > 1 && result.digits[result.count - 1] == '0') --result.count;
  result.exponent = exponent;
  return result;
}

}  // namespace

SevenDigits RoundToSevenDigits(float magnitude) {
  // The decimal exponent is floor(log10(2^ilogb)) or one more.
  int exponent = FloorLog10OfPowerOfTwo(std::ilogb(magnitude));
  double scaled = Scaled(magnitude, 6 - exponent);
  if (scaled >= 1e7) scaled = Scaled(magnitude, 6 - ++exponent);
  // scaled is now 10^6 to 10^7, or within the product's error below 10^6, which rounds up to it.
  const auto below = static_cast<std::uint32_t>(scaled);
  std::uint32_t digits = below + (RoundsUp(magnitude, 6 - exponent, scaled, below) ? 1 : 0);
  if (digits == 10'000'000) {
    digits = 1'000'000;
    ++exponent;
  }
  return Spelt(digits, exponent);
}

}  // namespace kolvaran
