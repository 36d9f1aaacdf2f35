// Fuzz target: reformatting stored yyyymmdd date texts for display.
//
// Input: one byte for the date order (modulo 3), one for the separator, two
// for the current year (1900 plus their value modulo 300), then the stored
// text, then optionally a NUL and a second pattern to write with.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "util/date_text.h"

namespace facturacion::fuzz {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool isValidDate(int year, int month, int day) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= (month == 2 && leap ? 29 : kDays[month - 1]);
}

// Later than 30 December 1899, the first date shown.
bool isShown(int year, int month, int day) {
  return year > 1899 || (year == 1899 && month == 12 && day == 31);
}

std::string describe(std::string_view stored, const DateSettings& settings, int currentYear,
                     const std::string& result) {
  return quoted(stored) + " (order " + std::to_string(static_cast<int>(settings.order)) + ", separator " +
         quoted(std::string_view(&settings.separator, 1)) + ", year " + std::to_string(currentYear) +
         ") gives " + quoted(result);
}

}  // namespace
}  // namespace facturacion::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace facturacion;
  using namespace facturacion::fuzz;

  InputReader input(data, size);
  DateSettings settings;
  settings.order = static_cast<DateOrder>(input.byte() % 3);
  settings.separator = static_cast<char>(input.byte());
  const int currentYear = 1900 + input.bits<std::uint16_t>() % 300;
  bool hasPattern = false;
  const std::string_view stored = input.untilNul(&hasPattern);
  const std::string_view pattern = input.rest();

  const std::string result = reformatDate(stored, "dd/MM/yyyy", settings, currentYear);
  const auto detail = [&] { return describe(stored, settings, currentYear, result); };

  // Nothing, or "dd/MM/yyyy" with the configured separator and a date
  // that exists and is shown.
  if (!result.empty()) {
    const char sep = settings.separator;
    FUZZ_CHECK(result.size() == 10, detail());
    FUZZ_CHECK(result[2] == sep && result[5] == sep, detail());
    for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) FUZZ_CHECK(isDigit(result[i]), detail());
    const int day = number(result.substr(0, 2));
    const int month = number(result.substr(3, 2));
    const int year = number(result.substr(6, 4));
    FUZZ_CHECK(isValidDate(year, month, day) && isShown(year, month, day), detail());
  }

  // Under day-month-year order with "/", eight digits come back as the date
  // they hold when it exists and is shown, and as nothing otherwise.
  if (settings.order == DateOrder::DayMonthYear && settings.separator == '/' && stored.size() >= 8) {
    bool digits = true;
    for (char c : stored.substr(0, 8)) digits = digits && isDigit(c);
    if (digits) {
      const int year = number(stored.substr(0, 4));
      const int month = number(stored.substr(4, 2));
      const int day = number(stored.substr(6, 2));
      std::string expected;
      if (isValidDate(year, month, day) && isShown(year, month, day)) {
        expected.append(stored.substr(6, 2)).append("/").append(stored.substr(4, 2));
        expected.append("/").append(stored.substr(0, 4));
      }
      FUZZ_CHECK(result == expected, detail() + ", not " + quoted(expected));
    }
  }

  // Any other pattern: a date comes out when one came out above, at most
  // two characters for each of the pattern's.
  if (hasPattern) {
    const std::string other = reformatDate(stored, pattern, settings, currentYear);
    FUZZ_CHECK(other.empty() == (result.empty() || pattern.empty()),
               detail() + "; with pattern " + quoted(pattern) + ": " + quoted(other));
    FUZZ_CHECK(other.size() <= 2 * pattern.size(), quoted(pattern) + " wrote " + quoted(other));
  }
  return 0;
}
