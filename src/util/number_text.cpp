#include "util/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace facturacion {

namespace {

__extension__ typedef unsigned __int128 Uint128;

constexpr int kMaxWidth = 255;
constexpr int kMaxDecimals = 216;
// Sign, at most 37 integer digits below 2^120, point and 216 decimals.
constexpr int kMaxText = 256;

constexpr std::uint64_t kPow10[20] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};

constexpr std::uint64_t kPow5[18] = {
    1ULL,
    5ULL,
    25ULL,
    125ULL,
    625ULL,
    3125ULL,
    15625ULL,
    78125ULL,
    390625ULL,
    1953125ULL,
    9765625ULL,
    48828125ULL,
    244140625ULL,
    1220703125ULL,
    6103515625ULL,
    30517578125ULL,
    152587890625ULL,
    762939453125ULL,
};

// A finite non-negative double as mantissa * 2^exponent, with the mantissa
// below 2^53 and zero only for zero.
struct Binary {
  std::uint64_t mantissa;
  int exponent;
};

Binary splitDouble(double m) {
  std::uint64_t bits;
  std::memcpy(&bits, &m, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((1ULL << 52) - 1);
  if (biased == 0) return {fraction, -1074};
  return {fraction | (1ULL << 52), biased - 1075};
}

// Writes the decimal digits of `n` (a single 0 for zero) at `out` and gives
// how many were written.
int writeDigits(std::uint64_t n, char* out) {
  char tmp[20];
  int len = 0;
  do {
    tmp[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  for (int i = 0; i < len; ++i) out[i] = tmp[len - 1 - i];
  return len;
}

// Gives `text` padded with spaces on the left to `width` characters.
std::string padded(const char* text, int length, int width) {
  width = std::min(width, kMaxWidth);
  const int pad = width > length ? width - length : 0;
  std::string result(static_cast<std::size_t>(pad + length), ' ');
  std::memcpy(result.data() + pad, text, static_cast<std::size_t>(length));
  return result;
}

// The decimal exponent that fixes the rounding step of a magnitude of 16 or
// more: the power of ten estimated from the binary exponent, raised by one
// when the magnitude reaches 16 times that power. `atLeast16Times` tells
// whether m >= 16 * 10^estimate.
template <typename AtLeast16Times>
int decimalExponent(int binaryExponent, AtLeast16Times atLeast16Times) {
  int e = (binaryExponent * 19728) >> 16;
  if (atLeast16Times(e)) ++e;
  return e;
}

// Rounds m (0 <= m < 2^120) to the nearest multiple of 10^-scale, halves to
// the even multiple, and gives that multiple's count; `scale` is 17 - E for
// the decimal exponent E of the magnitude (0 below 16).
std::uint64_t firstRounding(double m, int& scale) {
  if (m == 0.0) {
    scale = 17;
    return 0;
  }
  const Binary bin = splitDouble(m);
  int e = 0;
  if (m >= 16.0) {
    e = decimalExponent(std::ilogb(m), [&](int est) {
      // 16 * 10^est is exact as a double for these exponents.
      if (est <= 19) return m >= 16.0 * static_cast<double>(kPow10[est]);
      // Here m is a whole number below 2^120 and 16 * 10^est below 2^127.
      Uint128 bound = 16;
      for (int i = 0; i < est; ++i) bound *= 10;
      return (static_cast<Uint128>(bin.mantissa) << bin.exponent) >= bound;
    });
  }
  scale = 17 - e;

  if (scale >= 0) {
    // m * 10^scale = mantissa * 5^scale * 2^(exponent + scale), below 1.6e18.
    const Uint128 product =
        static_cast<Uint128>(bin.mantissa) * kPow5[scale];
    const int shift = bin.exponent + scale;
    if (shift >= 0) return static_cast<std::uint64_t>(product << shift);
    const int right = -shift;
    if (right >= 128) return 0;
    const std::uint64_t q = static_cast<std::uint64_t>(product >> right);
    const Uint128 rest = product - (static_cast<Uint128>(q) << right);
    const Uint128 half = static_cast<Uint128>(1) << (right - 1);
    return (rest > half || (rest == half && (q & 1) != 0)) ? q + 1 : q;
  }

  // m is a whole number here; divide it by 10^-scale (at most 10^19).
  const Uint128 whole = static_cast<Uint128>(bin.mantissa) << bin.exponent;
  const std::uint64_t divisor = kPow10[-scale];
  const std::uint64_t q = static_cast<std::uint64_t>(whole / divisor);
  const Uint128 rest2 = (whole % divisor) * 2;
  return (rest2 > divisor || (rest2 == divisor && (q & 1) != 0)) ? q + 1 : q;
}

// Writes the decimal digits of a whole double (m >= 2^53) into `out` and
// gives how many were written; `out` holds at least 310 characters.
int wholeDigits(double m, char* out) {
  const Binary bin = splitDouble(m);
  // Little-endian limbs of nine decimal digits each.
  std::uint32_t limbs[40];
  int count = 0;
  std::uint64_t start = bin.mantissa;
  while (start != 0) {
    limbs[count++] = static_cast<std::uint32_t>(start % 1000000000);
    start /= 1000000000;
  }
  int shift = bin.exponent;
  while (shift > 0) {
    const int step = std::min(shift, 29);
    shift -= step;
    std::uint64_t carry = 0;
    for (int i = 0; i < count; ++i) {
      const std::uint64_t v = (static_cast<std::uint64_t>(limbs[i]) << step) + carry;
      limbs[i] = static_cast<std::uint32_t>(v % 1000000000);
      carry = v / 1000000000;
    }
    while (carry != 0) {
      limbs[count++] = static_cast<std::uint32_t>(carry % 1000000000);
      carry /= 1000000000;
    }
  }
  int len = writeDigits(limbs[count - 1], out);
  for (int i = count - 2; i >= 0; --i) {
    std::uint32_t v = limbs[i];
    for (int k = 8; k >= 0; --k) {
      out[len + k] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    len += 9;
  }
  return len;
}

// Adds one unit at digit `last` of `digits` (the last kept one), carrying to
// the left; gives true when the carry leaves the leading digit, in which case
// the digits are a 1 followed by zeros.
bool roundUp(char* digits, int last) {
  for (int i = last; i >= 0; --i) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits[0] = '1';
  return true;
}

// Exponent form of a magnitude of 2^120 or more.
std::string exponentText(double m, bool negative, int width) {
  char all[320];
  const int length = wholeDigits(m, all);

  // Decimal exponent as for the fixed form; m / 10^e >= 10 exactly when the
  // number has e + 2 digits.
  const int e = decimalExponent(std::ilogb(m), [&](int est) {
    if (length > est + 2) return true;
    if (length < est + 2) return false;
    return (all[0] - '0') * 10 + (all[1] - '0') >= 16;
  });
  const bool tenOrMore = length >= e + 2;

  // First rounding: keep the digits down to 10^(e-17), halves to even.
  const int kept = length - e + 17;
  char sig[24];
  std::memset(sig, '0', sizeof sig);
  std::memcpy(sig, all, static_cast<std::size_t>(kept));
  int exponent = length - 1;
  if (kept < length) {
    const char next = all[kept];
    bool up = next > '5';
    if (next == '5') {
      bool restNonZero = false;
      for (int i = kept + 1; i < length && !restNonZero; ++i) restNonZero = all[i] != '0';
      up = restNonZero || ((sig[kept - 1] - '0') & 1) != 0;
    }
    if (up && roundUp(sig, kept - 1)) ++exponent;
  }

  // Second rounding to the significant digits shown; from ten times the
  // decimal exponent on, one digit more is rounded and the last one dropped.
  const int shown = std::clamp(width - 8, 2, 18);
  const int roundedAt = tenOrMore ? shown + 1 : shown;
  if (sig[roundedAt] >= '5' && roundUp(sig, roundedAt - 1)) ++exponent;

  char text[32];
  int pos = 0;
  text[pos++] = negative ? '-' : ' ';
  text[pos++] = sig[0];
  text[pos++] = '.';
  for (int i = 1; i < shown; ++i) text[pos++] = sig[i];
  text[pos++] = 'E';
  text[pos++] = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  text[pos++] = static_cast<char>('0' + magnitude / 1000 % 10);
  text[pos++] = static_cast<char>('0' + magnitude / 100 % 10);
  text[pos++] = static_cast<char>('0' + magnitude / 10 % 10);
  text[pos++] = static_cast<char>('0' + magnitude % 10);
  return padded(text, pos, width);
}

}  // namespace

std::string fixedText(double value, int width, int decimals) {
  if (std::isnan(value)) return padded("Nan", 3, width);
  if (std::isinf(value)) return padded(value < 0 ? "-Inf" : "+Inf", 4, width);

  const bool negative = std::signbit(value);
  const double m = std::fabs(value);
  if (m >= 0x1p120) return exponentText(m, negative, width);

  decimals = std::clamp(decimals, 0, kMaxDecimals);

  // The value is now count * 10^-scale.
  int scale = 0;
  std::uint64_t count = firstRounding(m, scale);

  // Second rounding: halves away from zero on the digits left above.
  if (decimals < scale) {
    const int cut = scale - decimals;
    const std::uint64_t head = count / kPow10[cut - 1];
    count = head / 10 + (head % 10 >= 5 ? 1 : 0);
    scale = decimals;
  }

  char digits[20];
  const int numDigits = writeDigits(count, digits);

  char text[kMaxText];
  int pos = 0;
  if (negative) text[pos++] = '-';

  if (scale <= 0) {
    std::memcpy(text + pos, digits, static_cast<std::size_t>(numDigits));
    pos += numDigits;
    if (count != 0) {
      std::memset(text + pos, '0', static_cast<std::size_t>(-scale));
      pos += -scale;
    }
    if (decimals > 0) {
      text[pos++] = '.';
      std::memset(text + pos, '0', static_cast<std::size_t>(decimals));
      pos += decimals;
    }
  } else {
    // 0 < scale <= decimals: the last `scale` digits are decimals.
    const int intDigits = numDigits - scale;
    if (intDigits > 0) {
      std::memcpy(text + pos, digits, static_cast<std::size_t>(intDigits));
      pos += intDigits;
    } else {
      text[pos++] = '0';
    }
    text[pos++] = '.';
    if (intDigits < 0) {
      std::memset(text + pos, '0', static_cast<std::size_t>(-intDigits));
      pos += -intDigits;
    }
    const int fracFrom = std::max(intDigits, 0);
    std::memcpy(text + pos, digits + fracFrom, static_cast<std::size_t>(numDigits - fracFrom));
    pos += numDigits - fracFrom;
    std::memset(text + pos, '0', static_cast<std::size_t>(decimals - scale));
    pos += decimals - scale;
  }
  return padded(text, pos, width);
}

std::string intText(std::int32_t value, int width) {
  char text[12];
  int pos = 0;
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    text[pos++] = '-';
    magnitude = 0U - magnitude;
  }
  pos += writeDigits(magnitude, text + pos);
  return padded(text, pos, width);
}

}  // namespace facturacion
