// Fuzz target: reading request parameter texts as integers, floating-point
// numbers and switches.
//
// Input: the parameter text.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "web/param_conversion.h"

namespace facturacion::fuzz {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool allOf(std::string_view text, bool (*test)(char)) {
  for (char c : text)
    if (!test(c)) return false;
  return true;
}

std::string_view withoutLeadingBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

std::string_view withoutLeadingZeros(std::string_view digits) {
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

bool sameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string doubleText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%a (%.17g)", value, value);
  return buffer;
}

// What reading `text` as an integer must give: whether it is valid and,
// when it is, its value. Valid texts are, after blanks, a decimal number
// with an optional sign that fits 32 bits signed, or a hexadecimal one
// after "$", "x" or "0x" that fits 32 bits (read as their bit pattern).
struct IntegerExpectation {
  bool valid = false;
  std::int32_t value = 0;
};

IntegerExpectation expectedInteger(std::string_view text) {
  text = withoutLeadingBlanks(text);
  if (text.empty()) return {};

  std::size_t hexPrefix = 0;
  if (text.front() == '$' || text.front() == 'x' || text.front() == 'X')
    hexPrefix = 1;
  else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    hexPrefix = 2;
  if (hexPrefix > 0) {
    const std::string_view hexDigits = text.substr(hexPrefix);
    if (hexDigits.empty() || !allOf(hexDigits, isHexDigit)) return {};
    const std::string_view significant = withoutLeadingZeros(hexDigits);
    if (significant.size() > 8) return {};
    const auto pattern = static_cast<std::uint32_t>(
        significant.empty() ? 0 : std::strtoul(std::string(significant).c_str(), nullptr, 16));
    return {true, static_cast<std::int32_t>(pattern)};
  }

  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !allOf(text, isDigit)) return {};
  const std::string_view significant = withoutLeadingZeros(text);
  if (significant.size() > 10) return {};
  long long magnitude = significant.empty() ? 0 : std::stoll(std::string(significant));
  const long long value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return {};
  return {true, static_cast<std::int32_t>(value)};
}

// Whether `number` (no blanks, no sign) is well formed for reading as a
// floating-point number: digits, an optional point and digits, an optional
// exponent with at least one digit.
bool isFloatForm(std::string_view number) {
  std::size_t i = 0;
  const std::size_t n = number.size();
  while (i < n && isDigit(number[i])) ++i;
  if (i < n && number[i] == '.') {
    ++i;
    while (i < n && isDigit(number[i])) ++i;
  }
  if (i < n && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    if (i < n && (number[i] == '+' || number[i] == '-')) ++i;
    const std::size_t digitsFrom = i;
    while (i < n && isDigit(number[i])) ++i;
    if (i == digitsFrom) return false;
  }
  return i == n;
}

void checkInteger(std::string_view text) {
  std::int32_t value = 12345;
  const bool valid = parseInteger(text, value);
  FUZZ_CHECK(toInteger(text) == value, "toInteger of " + quoted(text));
  const IntegerExpectation expected = expectedInteger(text);
  FUZZ_CHECK(valid == expected.valid, quoted(text) + (valid ? " read as valid" : " read as invalid"));
  if (valid)
    FUZZ_CHECK(value == expected.value,
               quoted(text) + " read as " + std::to_string(value) + ", not " + std::to_string(expected.value));
}

void checkFloat(std::string_view text) {
  double value = 12345.0;
  const bool valid = parseFloat(text, value);
  FUZZ_CHECK(sameDouble(toFloat(text), value), "toFloat of " + quoted(text));
  FUZZ_CHECK(!std::isnan(value), quoted(text) + " read as NaN");

  std::string_view number = withoutLeadingBlanks(text);
  bool negative = false;
  if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
    negative = number.front() == '-';
    number.remove_prefix(1);
  }
  const bool expectedValid = !number.empty() && isFloatForm(number);
  FUZZ_CHECK(valid == expectedValid, quoted(text) + (valid ? " read as valid" : " read as invalid"));
  if (!valid) {
    // The digits read so far, without a sign.
    FUZZ_CHECK(!std::signbit(value), quoted(text) + " read as " + doubleText(value));
    return;
  }

  // A valid text reads as the C library reads it, correctly rounded, with
  // no digit before the exponent meaning 0.
  const std::string mantissa(number.substr(0, number.find_first_of("eE")));
  double magnitude = 0.0;
  if (mantissa.find_first_of("0123456789") != std::string::npos)
    magnitude = std::strtod(std::string(number).c_str(), nullptr);
  const double expected = negative ? -magnitude : magnitude;
  FUZZ_CHECK(sameDouble(value, expected),
             quoted(text) + " read as " + doubleText(value) + ", not " + doubleText(expected));
}

void checkSwitch(std::string_view text) {
  const bool on = text.size() == 2 && (text[0] == 'S' || text[0] == 's') && (text[1] == 'I' || text[1] == 'i');
  FUZZ_CHECK(isSwitchOn(text) == on, quoted(text) + " as a switch");
}

}  // namespace
}  // namespace facturacion::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace facturacion::fuzz;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkInteger(text);
  checkFloat(text);
  checkSwitch(text);
  return 0;
}
