#include "util/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "support/number_text_reference.h"

namespace facturacion {
namespace {

struct FixedCase {
  double value;
  int width;
  int decimals;
  const char* expected;
};

struct IntCase {
  std::int32_t value;
  int width;
  const char* expected;
};

std::string hexOf(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", value);
  return buf;
}

void expectFixed(const std::vector<FixedCase>& cases) {
  for (const FixedCase& c : cases) {
    EXPECT_EQ(fixedText(c.value, c.width, c.decimals), c.expected)
        << "value " << hexOf(c.value) << " width " << c.width << " decimals "
        << c.decimals;
  }
}

// --- Fixed form: the values the reports write ------------------------------

TEST(FixedText, WritesSizesAndAmountsRightAligned) {
  expectFixed({
      {2500.0, 10, 1, "    2500.0"},
      {0.0, 10, 1, "       0.0"},
      {0.0, 10, 2, "      0.00"},
      {4.32, 10, 2, "      4.32"},
      {12.96, 10, 2, "     12.96"},
      {0.7, 10, 1, "       0.7"},
      {1234567.891, 10, 2, "1234567.89"},
      {12345678.9, 10, 2, "12345678.90"},
      {123456789.0, 10, 1, "123456789.0"},
      {42.0, 10, 0, "        42"},
  });
}

TEST(FixedText, RoundsHalvesAwayFromZero) {
  expectFixed({
      {0.125, 10, 2, "      0.13"},
      {0.625, 10, 2, "      0.63"},
      {0.25, 10, 1, "       0.3"},
      {0.5, 10, 0, "         1"},
      {1.5, 10, 0, "         2"},
      {2.5, 10, 0, "         3"},
      {-2.5, 10, 0, "        -3"},
      {-0.125, 10, 2, "     -0.13"},
  });
}

TEST(FixedText, DecidesHalvesOnTheSeventeenDecimalDigits) {
  expectFixed({
      // Just below the half, but the seventeen-decimal digits end in a 5.
      {0.045, 10, 2, "      0.05"},
      // Far enough below the half to stay below it after that rounding.
      {1.005, 10, 2, "      1.00"},
      {2.675, 10, 2, "      2.67"},
      // Just above the half.
      {12.345, 10, 2, "     12.35"},
  });
}

TEST(FixedText, CarriesIntoANewLeadingDigit) {
  expectFixed({
      {9.96, 10, 1, "      10.0"},
      {99.95, 10, 1, "     100.0"},
      {999.999, 10, 2, "   1000.00"},
      {-9.96, 10, 1, "     -10.0"},
      {0.96, 10, 0, "         1"},
  });
}

TEST(FixedText, KeepsTheSignOfNegativeValuesThatRoundToZero) {
  expectFixed({
      {-0.001, 10, 2, "     -0.00"},
      {-0.0, 10, 1, "      -0.0"},
      {-0.0, 10, 0, "        -0"},
      {-4e-18, 10, 2, "     -0.00"},
      {-std::numeric_limits<double>::denorm_min(), 10, 3, "    -0.000"},
      {std::numeric_limits<double>::denorm_min(), 10, 3, "     0.000"},
  });
}

// --- Fixed form: digits below the seventeenth decimal place ----------------

TEST(FixedText, WritesZerosBelowTheRoundingPosition) {
  expectFixed({
      // 0.1 is 0.1000000000000000055511...; seventeen decimals keep ...01.
      {0.1, 10, 20, "0.10000000000000001000"},
      {0.30000000000000004, 10, 20, "0.30000000000000004000"},
      {1e-17, 10, 17, "0.00000000000000001"},
      {6e-18, 10, 17, "0.00000000000000001"},
      {4e-18, 10, 17, "0.00000000000000000"},
      // 1e23 is 99999999999999991611392: 18 significant digits are kept.
      {1e23, 10, 2, "99999999999999991600000.00"},
      {1.2345678901234567e19, 10, 0, "12345678901234567170"},
      {123456789012345678901234567890.0, 10, 0,
       "123456789012345677900000000000"},
      {1e16, 10, 0, "10000000000000000"},
      {1e18, 10, 1, "1000000000000000000.0"},
  });
}

TEST(FixedText, RoundsExactTiesAtTheSeventeenthDecimalToEven) {
  expectFixed({
      // 2^-18 = 0.000003814697265625 and 3 * 2^-18 = 0.000011444091796875.
      {0x1p-18, 10, 17, "0.00000381469726562"},
      {0x3p-18, 10, 17, "0.00001144409179688"},
      {0x1p-18, 10, 16, "0.0000038146972656"},
  });
}

TEST(FixedText, KeepsOneDigitLessFromSixteenTimesThePowerOfTen) {
  expectFixed({
      // 16000 + 2^-39 lies at or above 16 * 10^3: rounded at 10^-13.
      {16000.000000000001818989403545856475830078125, 10, 14,
       "16000.00000000000180"},
      // 16000 - 2^-39 lies below: rounded at 10^-14.
      {15999.999999999998181010596454143524169921875, 10, 14,
       "15999.99999999999818"},
  });
}

TEST(FixedText, StaysInFixedFormUpToTwoToThe120) {
  expectFixed({
      {1e36, 10, 2, "1000000000000000042000000000000000000.00"},
      {0x1.fffffffffffffp119, 10, 0, "1329227995784915725000000000000000000"},
      {-0x1.fffffffffffffp119, 10, 1,
       "-1329227995784915725000000000000000000.0"},
  });
}

// --- Width and decimals bounds ----------------------------------------------

TEST(FixedText, PadsToWidthAndNeverCuts) {
  expectFixed({
      {3.5, 0, 1, "3.5"},
      {3.5, -20, 1, "3.5"},
      {3.5, 3, 1, "3.5"},
      {3.5, 4, 1, " 3.5"},
      {-3.5, 2, 1, "-3.5"},
  });
  EXPECT_EQ(fixedText(1.0, 300, 0), std::string(254, ' ') + "1");
  EXPECT_EQ(fixedText(1.0, 255, 0), std::string(254, ' ') + "1");
  EXPECT_EQ(fixedText(1.0, std::numeric_limits<int>::max(), 0),
            std::string(254, ' ') + "1");
}

TEST(FixedText, LimitsDecimalsTo216) {
  const std::string half = "0.5" + std::string(215, '0');
  EXPECT_EQ(fixedText(0.5, 0, 216), half);
  EXPECT_EQ(fixedText(0.5, 0, 300), half);
  EXPECT_EQ(fixedText(0.5, 0, std::numeric_limits<int>::max()), half);

  // The longest fixed text fills the widest width exactly.
  EXPECT_EQ(fixedText(-0x1.fffffffffffffp119, 255, 300),
            "-1329227995784915725000000000000000000." + std::string(216, '0'));
}

// --- Exponent form ----------------------------------------------------------

TEST(FixedText, WritesTwoToThe120AndMoreInExponentForm) {
  expectFixed({
      {0x1p120, 10, 2, " 1.3E+0036"},
      {-0x1p120, 10, 2, "-1.3E+0036"},
      {0x1p120, 10, 0, " 1.3E+0036"},
      {1e40, 10, 2, " 1.0E+0040"},
      {-1e40, 10, 1, "-1.0E+0040"},
      {1.5e37, 10, 2, " 1.5E+0037"},
      {std::numeric_limits<double>::max(), 10, 2, " 1.8E+0308"},
  });
}

TEST(FixedText, ExponentFormShowsWidthMinusEightDigits) {
  expectFixed({
      // Never fewer than two digits, and never cut.
      {0x1p120, 5, 2, " 1.3E+0036"},
      {0x1p120, -1, 2, " 1.3E+0036"},
      {0x1p120, 12, 2, " 1.329E+0036"},
      // Never more than eighteen digits; wider texts are padded.
      {0x1p120, 26, 2, " 1.32922799578491587E+0036"},
      {0x1p120, 30, 2, "     1.32922799578491587E+0036"},
  });
}

TEST(FixedText, ExponentFormRoundsHalvesUpAndCarries) {
  expectFixed({
      {1.26e37, 10, 2, " 1.3E+0037"},
      {7.46e36, 10, 2, " 7.5E+0036"},
      {7.44e36, 10, 2, " 7.4E+0036"},
      {1.96e39, 10, 2, " 2.0E+0039"},
      // The carry moves the first digit one power of ten up.
      {9.96e40, 10, 2, " 1.0E+0041"},
      {-9.96e40, 10, 2, "-1.0E+0041"},
  });
}

TEST(FixedText, ExponentFormRoundsOneDigitFurtherFromTenTimesThePower) {
  // Between 2^132 and 2^133 the power of ten stays 10^39, so from 10^40 on
  // the value is ten times that power or more: it is rounded at three digits
  // and the third is dropped, which leaves 1.0 where 1.1 would be nearest.
  expectFixed({
      {1.0799e40, 10, 2, " 1.0E+0040"},
      {1.0851e40, 10, 2, " 1.0E+0040"},
      {1e40, 26, 2, " 1.00000000000000003E+0040"},
  });
}

// --- Values that are not numbers -------------------------------------------

TEST(FixedText, WritesNanAndInfinities) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  expectFixed({
      {nan, 10, 2, "       Nan"},
      {-nan, 10, 2, "       Nan"},
      {inf, 10, 2, "      +Inf"},
      {-inf, 10, 1, "      -Inf"},
      {nan, 2, 2, "Nan"},
      {inf, 0, 2, "+Inf"},
      {-inf, 4, 2, "-Inf"},
  });
}

// --- Integers ---------------------------------------------------------------

TEST(IntText, WritesDecimalDigitsRightAligned) {
  const std::vector<IntCase> cases = {
      {3, 10, "         3"},
      {-7, 10, "        -7"},
      {0, 10, "         0"},
      {1234567890, 10, "1234567890"},
      {-123456789, 10, "-123456789"},
      {2147483647, 10, "2147483647"},
      {-2147483647 - 1, 10, "-2147483648"},
      {42, 0, "42"},
      {42, -5, "42"},
      {-42, 1, "-42"},
      {42, 3, " 42"},
  };
  for (const IntCase& c : cases) {
    EXPECT_EQ(intText(c.value, c.width), c.expected)
        << "value " << c.value << " width " << c.width;
  }
  EXPECT_EQ(intText(5, 1000), std::string(254, ' ') + "5");
}

// --- Comparison with a slow exact reference ---------------------------------

using testing::reference::referenceExponent;
using testing::reference::referenceFixed;

class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A whole number in [0, bound).
  std::uint64_t below(std::uint64_t bound) { return next() % bound; }

 private:
  std::uint64_t state_;
};

// A double with the given binary exponent and random mantissa bits.
double withExponent(SplitMix64& rng, int binaryExponent) {
  const std::uint64_t bits =
      (static_cast<std::uint64_t>(binaryExponent + 1023) << 52) |
      (rng.next() & ((1ULL << 52) - 1));
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(FixedText, MatchesExactReferenceOnPseudoRandomValues) {
  SplitMix64 rng(20050131);
  std::vector<double> values;
  for (int i = 0; i < 1200; ++i) {
    // Any bits, from about 1e-6 to about 1e30.
    values.push_back(withExponent(rng, -20 + static_cast<int>(rng.below(120))));
  }
  constexpr double kPowers[] = {1, 10, 100, 1000, 1e4, 1e5, 1e6};
  for (int i = 0; i < 1200; ++i) {
    // Short decimal fractions, whose doubles sit next to halves.
    const double whole = static_cast<double>(rng.below(1000000000));
    values.push_back(whole / kPowers[1 + rng.below(6)]);
  }
  for (int i = 0; i < 600; ++i) {
    // Binary fractions, exact halves among them.
    const double whole = static_cast<double>(1 + rng.below(1 << 20));
    values.push_back(std::ldexp(whole, -static_cast<int>(rng.below(24))));
  }
  for (double& v : values) {
    if (rng.below(2) == 0) v = -v;
  }

  int mismatches = 0;
  for (double v : values) {
    for (int decimals = 0; decimals <= 4; ++decimals) {
      const std::string expected = referenceFixed(v, decimals);
      const std::string actual = fixedText(v, 0, decimals);
      if (actual != expected && ++mismatches <= 10) {
        ADD_FAILURE() << "value " << hexOf(v) << " decimals " << decimals
                      << ": got \"" << actual << "\", expected \"" << expected
                      << "\"";
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(FixedText, MatchesExactReferenceInExponentForm) {
  SplitMix64 rng(1329227995);
  std::vector<double> values;
  for (int i = 0; i < 200; ++i) {
    values.push_back(withExponent(rng, 120 + static_cast<int>(rng.below(904))));
  }
  for (int i = 0; i < 100; ++i) {
    // Just above 2^120 and in the binades where the value can reach ten times
    // its power of ten.
    values.push_back(withExponent(rng, 120 + static_cast<int>(rng.below(30))));
  }
  constexpr int kWidths[] = {10, 11, 14, 25, 26, 40};
  int mismatches = 0;
  for (double v : values) {
    if (rng.below(2) == 0) v = -v;
    for (int width : kWidths) {
      const std::string expected = referenceExponent(v, width);
      const std::string actual = fixedText(v, width, 2);
      if (actual != expected && ++mismatches <= 10) {
        ADD_FAILURE() << "value " << hexOf(v) << " width " << width
                      << ": got \"" << actual << "\", expected \"" << expected
                      << "\"";
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace facturacion
