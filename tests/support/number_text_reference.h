// A slow exact reference for fixedText: decimal arithmetic on the exact
// value of a double, digit by digit. The unit tests and the number_text
// fuzz target compare fixedText with it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace facturacion::testing::reference {

// A decimal number as its digits and the count of them before the point.
struct DecimalDigits {
  std::string digits;
  int pointAt;
};

// Multiplies a little-endian base-10^9 number by a small factor.
inline void multiplyBy(std::vector<std::uint32_t>& limbs, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : limbs) {
    const std::uint64_t v = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(v % 1000000000);
    carry = v / 1000000000;
  }
  while (carry != 0) {
    limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000));
    carry /= 1000000000;
  }
}

// The exact decimal expansion of a finite non-negative double, with no
// leading zeros before the point except a single 0.
inline DecimalDigits exactDigits(double m) {
  int exponent = 0;
  const double fraction = std::frexp(m, &exponent);
  // m = mantissa * 2^(exponent - 53), mantissa a whole number.
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  int twos = exponent - 53;

  std::vector<std::uint32_t> limbs = {
      static_cast<std::uint32_t>(mantissa % 1000000000),
      static_cast<std::uint32_t>(mantissa / 1000000000 % 1000000000),
      static_cast<std::uint32_t>(mantissa / 1000000000 / 1000000000)};
  int fractionDigits = 0;
  if (twos >= 0) {
    for (; twos > 0; --twos) multiplyBy(limbs, 2);
  } else {
    // mantissa / 2^k = mantissa * 5^k / 10^k.
    for (; twos < 0; ++twos) multiplyBy(limbs, 5);
    fractionDigits = exponent >= 53 ? 0 : 53 - exponent;
  }

  std::string digits;
  for (auto it = limbs.rbegin(); it != limbs.rend(); ++it) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%09u", static_cast<unsigned>(*it));
    digits += buf;
  }
  if (static_cast<int>(digits.size()) <= fractionDigits) {
    digits.insert(0, fractionDigits + 1 - digits.size(), '0');
  }
  int pointAt = static_cast<int>(digits.size()) - fractionDigits;
  while (pointAt > 1 && digits[0] == '0') {
    digits.erase(0, 1);
    --pointAt;
  }
  return {digits, pointAt};
}

// Adds one unit at the last of the first `keep` digits, carrying; a carry out
// of the front adds a leading 1.
inline void addUnit(DecimalDigits& d, int keep) {
  int i = keep - 1;
  while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
  if (i >= 0) {
    ++d.digits[i];
  } else {
    d.digits.insert(0, 1, '1');
    ++d.pointAt;
  }
}

// Pads with zeros so that the digits reach index `index`.
inline void reach(DecimalDigits& d, int index) {
  if (static_cast<int>(d.digits.size()) <= index) d.digits.resize(index + 1, '0');
}

struct FirstRounded {
  DecimalDigits d;
  bool tenOrMore;  // m / 10^E >= 10, E the power of ten used below
};

// Rounds m to the nearest multiple of 10^(E-17), halves to even, all on
// decimal digits; E is 0 below 10, else estimated from the binary exponent
// and raised by one when m >= 16 * 10^E.
inline FirstRounded firstRounded(double m) {
  DecimalDigits d = exactDigits(m);
  int e = 0;
  if (m >= 10) {
    e = (std::ilogb(m) * 19728) >> 16;
    const int lead = (d.digits[0] - '0') * 10 + (d.digits[1] - '0');
    if (d.pointAt > e + 2 || (d.pointAt == e + 2 && lead >= 16)) ++e;
  }
  const bool tenOrMore = d.pointAt >= e + 2;
  const int keep = d.pointAt + 17 - e;
  reach(d, keep + 1);
  const char next = d.digits[keep];
  const bool restNonZero =
      d.digits.find_first_not_of('0', keep + 1) != std::string::npos;
  const bool lastOdd = keep > 0 && (d.digits[keep - 1] - '0') % 2 == 1;
  d.digits.resize(keep);
  if (next > '5' || (next == '5' && (restNonZero || lastOdd))) addUnit(d, keep);
  return {d, tenOrMore};
}

inline std::string referenceFixed(double value, int decimals) {
  const bool negative = std::signbit(value);
  FirstRounded r = firstRounded(std::fabs(value));
  DecimalDigits& d = r.d;
  const int keep = d.pointAt + decimals;
  reach(d, keep);
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) addUnit(d, keep);
  std::string text = negative ? "-" : "";
  std::string whole = d.digits.substr(0, d.pointAt);
  const auto first = whole.find_first_not_of('0');
  text += first == std::string::npos ? "0" : whole.substr(first);
  if (decimals > 0) {
    text += '.';
    text += d.digits.substr(d.pointAt, decimals);
  }
  return text;
}

inline std::string referenceExponent(double value, int width) {
  const int shown = std::clamp(width - 8, 2, 18);
  FirstRounded r = firstRounded(std::fabs(value));
  DecimalDigits& d = r.d;
  const int keep = r.tenOrMore ? shown + 1 : shown;
  reach(d, keep);
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) addUnit(d, keep);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E+%04d", d.pointAt - 1);
  std::string text = std::signbit(value) ? "-" : " ";
  text += d.digits.substr(0, 1) + "." + d.digits.substr(1, shown - 1) + exponent;
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace facturacion::testing::reference
