// Fuzz target: the fixed-width number texts of the billing reports, checked
// against a slow exact reference (fixedText) and the standard library
// (intText).
//
// Input: one byte choosing how to make the double (any bits, a short decimal
// fraction, or a binary fraction), eight bytes for it, one byte of decimals,
// two bytes of width (signed), four bytes of a 32-bit integer.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "support/number_text_reference.h"
#include "util/number_text.h"

namespace facturacion::fuzz {
namespace {

// `text` with spaces on the left up to `width` characters, at most 255.
std::string padded(const std::string& text, int width) {
  const int target = std::min(width, 255);
  const int length = static_cast<int>(text.size());
  return target > length ? std::string(static_cast<std::size_t>(target - length), ' ') + text : text;
}

std::string hexOf(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%a", value);
  return buffer;
}

double makeDouble(std::uint8_t kind, std::uint64_t bits) {
  double value = 0.0;
  switch (kind % 3) {
    case 0:
      std::memcpy(&value, &bits, sizeof value);
      break;
    case 1: {
      // A short decimal fraction, whose double sits next to a half.
      static constexpr double kPowers[] = {10, 100, 1000, 1e4, 1e5, 1e6};
      value = static_cast<double>(bits % 1000000000000ULL) / kPowers[(bits >> 40) % 6];
      break;
    }
    default:
      // A binary fraction: exact halves among them.
      value = std::ldexp(static_cast<double>(1 + bits % (1U << 20)), -static_cast<int>((bits >> 20) % 24));
      break;
  }
  if (kind % 3 != 0 && (bits >> 63) != 0) value = -value;
  return value;
}

// What fixedText must give.
std::string expectedFixed(double value, int width, int decimals) {
  if (std::isnan(value)) return padded("Nan", width);
  if (std::isinf(value)) return padded(value < 0 ? "-Inf" : "+Inf", width);
  if (std::fabs(value) >= 0x1p120) return testing::reference::referenceExponent(value, std::min(width, 255));
  return padded(testing::reference::referenceFixed(value, std::clamp(decimals, 0, 216)), width);
}

void checkFixed(double value, int width, int decimals) {
  const std::string actual = fixedText(value, width, decimals);
  const std::string expected = expectedFixed(value, width, decimals);
  FUZZ_CHECK(actual == expected, "fixedText(" + hexOf(value) + ", " + std::to_string(width) + ", " +
                                     std::to_string(decimals) + ") gives " + quoted(actual) + ", not " +
                                     quoted(expected));
}

}  // namespace
}  // namespace facturacion::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace facturacion;
  using namespace facturacion::fuzz;

  InputReader input(data, size);
  const std::uint8_t kind = input.byte();
  const double value = makeDouble(kind, input.bits<std::uint64_t>());
  const std::uint8_t decimals = input.byte();
  const int width = input.bits<std::int16_t>();
  const std::int32_t integer = input.bits<std::int32_t>();

  // The reports' use: width 10, up to four decimals.
  checkFixed(value, 10, decimals % 5);
  // Any width and any count of decimals.
  checkFixed(value, width, decimals);

  const std::string actual = intText(integer, width);
  const std::string expected = padded(std::to_string(integer), width);
  FUZZ_CHECK(actual == expected, "intText(" + std::to_string(integer) + ", " + std::to_string(width) +
                                     ") gives " + quoted(actual) + ", not " + quoted(expected));
  return 0;
}
