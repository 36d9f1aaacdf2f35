#include "web/param_conversion.h"

#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace facturacion {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex) {
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  }
  return -1;
}

// The double of a decimal text already known to be well formed (digits, an
// optional point, an optional exponent; no sign). A text without a digit
// before the exponent is 0; a magnitude beyond the range of a double gives
// infinity or 0 as the exact value would round.
double readDecimal(std::string_view text) {
  bool anyDigit = false;
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (isDigit(c)) anyDigit = true;
  }
  if (!anyDigit) return 0.0;

  double value = 0.0;
  const auto [ptr, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (ec != std::errc::result_out_of_range) return value;

  // Out of range: decide between overflow and underflow from the position of
  // the first non-zero digit and the exponent (the two limits lie more than
  // six hundred decades apart, so a rough figure is enough).
  long long decade = 0;
  bool seenPoint = false;
  bool seenNonZero = false;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    const char c = text[i];
    if (c == '.') {
      seenPoint = true;
    } else if (!seenNonZero) {
      if (c != '0') {
        seenNonZero = true;
        if (!seenPoint) decade = 1;
      } else if (seenPoint) {
        --decade;
      }
    } else if (!seenPoint && decade < 100000) {
      ++decade;
    }
  }
  if (i < text.size()) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long exponent = 0;
    for (; i < text.size(); ++i) {
      if (exponent < 1000000) exponent = exponent * 10 + (text[i] - '0');
    }
    decade += negative ? -exponent : exponent;
  }
  return decade > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

bool parseInteger(std::string_view text, std::int32_t& value) {
  value = 0;
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  if (i == n) return false;

  bool negative = false;
  bool hex = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  } else if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
    hex = true;
    ++i;
  } else if (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }

  // Digits are taken while the number cannot yet overflow 32 bits; the first
  // character refused leaves the number read so far, unsigned.
  std::uint32_t number = 0;
  const std::size_t firstDigit = i;
  for (; i < n; ++i) {
    const int digit = digitValue(text[i], hex);
    if (digit < 0) break;
    if (hex) {
      if (number > 268435455u) break;
      number = number * 16 + static_cast<std::uint32_t>(digit);
    } else {
      if (number > 214748364u) break;
      number = number * 10 + static_cast<std::uint32_t>(digit);
    }
  }
  if (i < n || i == firstDigit) {
    value = static_cast<std::int32_t>(number);
    return false;
  }

  // All digits read: a hexadecimal number is any 32-bit pattern; a decimal
  // one must keep its sign once held in 32 bits, and reads wrapped when not.
  if (hex) {
    value = static_cast<std::int32_t>(number);
    return true;
  }
  if (negative) {
    value = static_cast<std::int32_t>(0u - number);
    return value <= 0;
  }
  value = static_cast<std::int32_t>(number);
  return value >= 0;
}

std::int32_t toInteger(std::string_view text) {
  std::int32_t value = 0;
  parseInteger(text, value);
  return value;
}

bool parseFloat(std::string_view text, double& value) {
  value = 0.0;
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == n) return false;

  // The digits before the exponent, point left out: the value of an invalid
  // text.
  std::string digits;
  const std::size_t numberStart = i;
  while (i < n && isDigit(text[i])) digits.push_back(text[i++]);
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && isDigit(text[i])) digits.push_back(text[i++]);
  }
  bool valid = true;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    const std::size_t exponentDigits = j;
    while (j < n && isDigit(text[j])) ++j;
    if (j == exponentDigits) valid = false;
    i = j;
  }
  if (i < n) valid = false;

  if (!valid) {
    value = digits.empty() ? 0.0 : readDecimal(digits);
    return false;
  }
  const double magnitude = readDecimal(text.substr(numberStart));
  value = negative ? -magnitude : magnitude;
  return true;
}

double toFloat(std::string_view text) {
  double value = 0.0;
  parseFloat(text, value);
  return value;
}

bool isSwitchOn(std::string_view text) {
  if (text.size() != 2) return false;
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  return upper(text[0]) == 'S' && upper(text[1]) == 'I';
}

}  // namespace facturacion
