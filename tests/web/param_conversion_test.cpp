/*
 * Checks the parameter converters: parseInteger and toInteger for decimal and hexadecimal 32-bit
 * text, parseFloat and toFloat for decimal floats, and isSwitchOn for the yes word. Each
 * conversion case runs both forms and expects the same value from each, so toInteger and toFloat
 * return whatever was converted so far even when the text is invalid. The output starts at 12345,
 * which shows that parse writes a value in every case, failure included.
 */
#include "web/param_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace facturacion {
namespace {

struct IntegerCase {
  const char* name;
  std::string text;
  std::int32_t value;
  bool valid;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.name; }

class IntegerConversionTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerConversionTest, Converts) {
  const IntegerCase& c = GetParam();
  std::int32_t value = 12345;
  EXPECT_EQ(parseInteger(c.text, value), c.valid);
  EXPECT_EQ(value, c.value);
  EXPECT_EQ(toInteger(c.text), c.value);
}

// Only spaces are skipped at the front, not tabs, and one sign may follow them. On failure the
// value keeps the digits read so far and drops a minus sign: "-3x" gives 3, not -3. Blanks after
// the digits or after the sign make the text invalid.
INSTANTIATE_TEST_SUITE_P(
    Decimal, IntegerConversionTest,
    ::testing::Values(
        IntegerCase{"Empty", "", 0, false},
        IntegerCase{"OnlyBlanks", "   ", 0, false},
        IntegerCase{"Plain", "5", 5, true},
        IntegerCase{"Zero", "0", 0, true},
        IntegerCase{"LeadingZeros", "007", 7, true},
        IntegerCase{"LeadingBlanks", "  5", 5, true},
        IntegerCase{"LeadingTabNotSkipped", "\t5", 0, false},
        IntegerCase{"TrailingBlank", "7 ", 7, false},
        IntegerCase{"TrailingLetters", "12abc", 12, false},
        IntegerCase{"InnerBlank", "12 34", 12, false},
        IntegerCase{"DecimalPoint", "1.5", 1, false},
        IntegerCase{"Exponent", "1e3", 1, false},
        IntegerCase{"Negative", "-3", -3, true},
        IntegerCase{"NegativeZero", "-0", 0, true},
        IntegerCase{"NegativeInvalidLosesSign", "-3x", 3, false},
        IntegerCase{"Plus", "+7", 7, true},
        IntegerCase{"BlankThenPlus", " +7", 7, true},
        IntegerCase{"SignAlone", "+", 0, false},
        IntegerCase{"MinusAlone", "-", 0, false},
        IntegerCase{"SecondSign", "--5", 0, false},
        IntegerCase{"BlankAfterSign", "- 5", 0, false},
        IntegerCase{"HexAfterSign", "-$5", 0, false},
        IntegerCase{"HexPrefixAfterSign", "+0x5", 0, false}),
    [](const ::testing::TestParamInfo<IntegerCase>& info) { return std::string(info.param.name); });

// A $, 0x, 0X, x or X prefix may follow the blanks, with no sign on either side of it. Up to eight
// hex digits fill the 32 bits as a pattern, so $FFFFFFFF is -1 and $80000000 the smallest value; a
// ninth digit makes the text invalid and leaves the first eight, $100000000 giving 0x10000000,
// 268435456.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, IntegerConversionTest,
    ::testing::Values(
        IntegerCase{"Dollar", "$1F", 31, true},
        IntegerCase{"ZeroX", "0x1F", 31, true},
        IntegerCase{"ZeroCapitalX", "0X1f", 31, true},
        IntegerCase{"SmallX", "x1f", 31, true},
        IntegerCase{"CapitalX", "X1F", 31, true},
        IntegerCase{"BlanksThenPrefix", "  $ff", 255, true},
        IntegerCase{"DollarAlone", "$", 0, false},
        IntegerCase{"ZeroXAlone", "0x", 0, false},
        IntegerCase{"NotAHexDigit", "$1G", 1, false},
        IntegerCase{"SignAfterPrefix", "0x-1", 0, false},
        IntegerCase{"AllOnesIsMinusOne", "$FFFFFFFF", -1, true},
        IntegerCase{"Largest", "$7FFFFFFF", 2147483647, true},
        IntegerCase{"SmallestBits", "$80000000", std::numeric_limits<std::int32_t>::min(), true},
        IntegerCase{"NineDigitsStopAtEight", "$100000000", 268435456, false},
        IntegerCase{"NineFs", "$FFFFFFFFF", -1, false}),
    [](const ::testing::TestParamInfo<IntegerCase>& info) { return std::string(info.param.name); });

// Out-of-range decimal text is invalid but its value is pinned: one past the maximum wraps to the
// minimum, 2147483649 to -2147483647 and -2147483649 to the maximum, while with eleven digits the
// value stops before the digit that would overflow (99999999999 gives nine nines, 21474836470
// gives 2147483647). Leading zeros do not count toward the length.
INSTANTIATE_TEST_SUITE_P(
    Size, IntegerConversionTest,
    ::testing::Values(
        IntegerCase{"Largest", "2147483647", 2147483647, true},
        IntegerCase{"JustAbove", "2147483648", std::numeric_limits<std::int32_t>::min(), false},
        IntegerCase{"TwoAbove", "2147483649", -2147483647, false},
        IntegerCase{"Smallest", "-2147483648", std::numeric_limits<std::int32_t>::min(), true},
        IntegerCase{"BelowSmallest", "-2147483649", 2147483647, false},
        IntegerCase{"ElevenNines", "99999999999", 999999999, false},
        IntegerCase{"ElevenDigits", "21474836470", 2147483647, false},
        IntegerCase{"NegativeElevenNines", "-99999999999", 999999999, false},
        IntegerCase{"LongLeadingZeros", "000000000000005", 5, true}),
    [](const ::testing::TestParamInfo<IntegerCase>& info) { return std::string(info.param.name); });

struct FloatCase {
  const char* name;
  std::string text;
  double value;
  bool valid;
};

void PrintTo(const FloatCase& c, std::ostream* os) { *os << c.name; }

class FloatConversionTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatConversionTest, Converts) {
  const FloatCase& c = GetParam();
  double value = 12345.0;
  EXPECT_EQ(parseFloat(c.text, value), c.valid);
  EXPECT_EQ(value, c.value);  // exact: the conversion rounds correctly
  EXPECT_EQ(toFloat(c.text), c.value);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Digits are optional on both sides of the point, so "." and "e5" are valid zeros, and a sign may
// lead the text or the exponent. Results beyond the double range become infinity or zero and still
// count as valid, and 0.000001e310 comes out as the finite 1e304 rather than overflowing.
INSTANTIATE_TEST_SUITE_P(
    Valid, FloatConversionTest,
    ::testing::Values(
        FloatCase{"Decimal", "3.5", 3.5, true},
        FloatCase{"Integer", "3", 3.0, true},
        FloatCase{"Exponent", "1e2", 100.0, true},
        FloatCase{"CapitalExponent", "2.5E3", 2500.0, true},
        FloatCase{"SignedExponent", "1e+2", 100.0, true},
        FloatCase{"NegativeExponent", "1E-2", 0.01, true},
        FloatCase{"LeadingPoint", ".5", 0.5, true},
        FloatCase{"TrailingPoint", "5.", 5.0, true},
        FloatCase{"PointAlone", ".", 0.0, true},
        FloatCase{"PointAndExponent", "5.e1", 50.0, true},
        FloatCase{"ExponentWithoutDigitsBefore", "e5", 0.0, true},
        FloatCase{"Negative", "-2.5", -2.5, true},
        FloatCase{"Plus", "+2.5", 2.5, true},
        FloatCase{"LeadingBlanks", "  3.1", 3.1, true},
        FloatCase{"LeadingZeros", "00012.50", 12.5, true},
        FloatCase{"ShortestTenth", "0.1", 0.1, true},
        FloatCase{"ManyDigits", "3.14159265358979323846", 3.14159265358979323846, true},
        FloatCase{"TooLarge", "1e400", kInfinity, true},
        FloatCase{"TooLargeNegative", "-1e400", -kInfinity, true},
        FloatCase{"TooSmall", "1e-400", 0.0, true},
        FloatCase{"HugeExponentSmallMantissa", "0.000001e310", 1e304, true},
        FloatCase{"TinyMantissaLargeExponent", "0.0000000001e-320", 0.0, true}),
    [](const ::testing::TestParamInfo<FloatCase>& info) { return std::string(info.param.name); });

// On failure the value is the mantissa digits read before the stop, taken as a whole number with
// point, exponent and sign ignored: "1.25x" gives 125, "2.5e3x" 25, "-2x" 2, "0.05x" 5 and "1.2.3"
// 12. A comma stops the digits ("3,5" gives 3), a dangling exponent marker or sign is invalid, and
// 400 nines overflow to infinity.
INSTANTIATE_TEST_SUITE_P(
    Invalid, FloatConversionTest,
    ::testing::Values(
        FloatCase{"Empty", "", 0.0, false},
        FloatCase{"OnlyBlanks", "  ", 0.0, false},
        FloatCase{"SignAlone", "-", 0.0, false},
        FloatCase{"BlanksThenSign", "  +", 0.0, false},
        FloatCase{"Letters", "abc", 0.0, false},
        FloatCase{"Comma", "3,5", 3.0, false},
        FloatCase{"TrailingBlank", "3.5 ", 35.0, false},
        FloatCase{"TrailingLetter", "1.25x", 125.0, false},
        FloatCase{"ExponentNotCounted", "2.5e3x", 25.0, false},
        FloatCase{"SignNotApplied", "-2x", 2.0, false},
        FloatCase{"ExponentMarkerAlone", "1e", 1.0, false},
        FloatCase{"ExponentSignAlone", "1.5e+", 15.0, false},
        FloatCase{"SecondPoint", "1.2.3", 12.0, false},
        FloatCase{"SecondSign", "+-1", 0.0, false},
        FloatCase{"LeadingZerosKept", "0.05x", 5.0, false},
        FloatCase{"DigitsConvertedExactly", "9007199254740993x", 9007199254740993.0, false},
        FloatCase{"LongDigitsConvertedExactly", "1234567890.1234567890x",
                  12345678901234567890.0, false},
        FloatCase{"TooManyDigits", std::string(400, '9') + "x", kInfinity, false}),
    [](const ::testing::TestParamInfo<FloatCase>& info) { return std::string(info.param.name); });

// A minus sign before zero or before a lone point still yields a valid zero with its sign bit set;
// comparing with 0.0 alone could not tell the signs apart.
TEST(FloatConversion, NegativeZeroKeepsItsSign) {
  double value = 1.0;
  EXPECT_TRUE(parseFloat("-0", value));
  EXPECT_EQ(value, 0.0);
  EXPECT_TRUE(std::signbit(value));
  EXPECT_TRUE(parseFloat("-.", value));
  EXPECT_TRUE(std::signbit(value));
}

struct SwitchCase {
  std::string text;
  bool on;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class SwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTest, ReadsSwitch) {
  EXPECT_EQ(isSwitchOn(GetParam().text), GetParam().on) << "text \"" << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchTest,
                         ::testing::Values(SwitchCase{"SI", true}, SwitchCase{"si", true},
                                           SwitchCase{"Si", true}, SwitchCase{"sI", true},
                                           SwitchCase{"", false}, SwitchCase{"S", false},
                                           SwitchCase{"SI ", false}, SwitchCase{" SI", false},
                                           SwitchCase{"SIS", false}, SwitchCase{"NO", false},
                                           SwitchCase{"1", false}, SwitchCase{"yes", false},
                                           SwitchCase{"S\xCD", false},
                                           SwitchCase{"s\xED", false}));

}  // namespace
}  // namespace facturacion
