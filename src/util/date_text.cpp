#include "util/date_text.h"

#include <ctime>
#include <optional>

namespace facturacion {

namespace {

struct Date {
  int year;
  int month;
  int day;
};

// Reads the three numbers of a short date, day count unchecked.
class DateReader {
 public:
  DateReader(std::string_view text, char separator) : text_(text), separator_(separator) {}

  // Spaces, then one to four digits (digits are taken while the number is
  // below 1000). Gives the number and sets `digitCount`.
  std::optional<int> number(int& digitCount) {
    skipSpaces();
    int value = 0;
    digitCount = 0;
    while (pos_ < text_.size() && isDigit(text_[pos_]) && value < 1000) {
      value = value * 10 + (text_[pos_] - '0');
      ++pos_;
      ++digitCount;
    }
    if (digitCount == 0) return std::nullopt;
    return value;
  }

  // Spaces, then the date separator.
  bool separator() {
    skipSpaces();
    if (pos_ < text_.size() && text_[pos_] == separator_) {
      ++pos_;
      return true;
    }
    return false;
  }

  // An optional closing separator and spaces, then the end of the text.
  bool end() {
    separator();
    skipSpaces();
    return pos_ == text_.size();
  }

 private:
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  void skipSpaces() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }

  std::string_view text_;
  char separator_;
  std::size_t pos_ = 0;
};

bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Reads `text` as a short date under `settings`; nothing when it is not one.
std::optional<Date> readDate(std::string_view text, const DateSettings& settings,
                             int currentYear) {
  DateReader reader(text, settings.separator);
  int numbers[3] = {};
  int digitCounts[3] = {};
  for (int k = 0; k < 3; ++k) {
    if (k > 0 && !reader.separator()) return std::nullopt;
    const std::optional<int> value = reader.number(digitCounts[k]);
    if (!value) return std::nullopt;
    numbers[k] = *value;
  }
  if (!reader.end()) return std::nullopt;

  int dayAt = 0, monthAt = 1, yearAt = 2;
  switch (settings.order) {
    case DateOrder::DayMonthYear:
      break;
    case DateOrder::MonthDayYear:
      monthAt = 0;
      dayAt = 1;
      break;
    case DateOrder::YearMonthDay:
      yearAt = 0;
      monthAt = 1;
      dayAt = 2;
      break;
  }
  Date date{numbers[yearAt], numbers[monthAt], numbers[dayAt]};

  // One- and two-digit years fall in the hundred years that begin fifty
  // years before the current one.
  if (digitCounts[yearAt] <= 2) {
    const int windowStart = currentYear - 50;
    date.year += windowStart / 100 * 100;
    if (date.year < windowStart) date.year += 100;
  }

  if (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12 ||
      date.day < 1 || date.day > daysInMonth(date.year, date.month))
    return std::nullopt;
  return date;
}

// Day 0 of the day count is 30 December 1899; only later dates are shown.
bool isAfterDayZero(const Date& date) {
  if (date.year != 1899) return date.year > 1899;
  if (date.month != 12) return false;
  return date.day > 30;
}

void appendNumber(std::string& out, int value, int minDigits) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < minDigits)
    out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
  out.append(digits);
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Writes `date` with `pattern`. Letters d, m and y in either case form runs
// (a run is one letter repeated, case ignored); every other character is
// written one at a time, "/" as the date separator. Runs outside the usual
// elements: a day or month run of three or more letters is written as two
// digits (there are no day or month names here); a single "y" is written as
// two digits, "yyy" or a longer run as four, as for the nearest element.
std::string writeDate(const Date& date, std::string_view pattern, char separator) {
  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char letter = lowerAscii(pattern[i]);
    if (letter != 'd' && letter != 'm' && letter != 'y') {
      out.push_back(pattern[i] == '/' ? separator : pattern[i]);
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < pattern.size() && lowerAscii(pattern[i + run]) == letter) ++run;
    i += run;
    switch (letter) {
      case 'd':
        appendNumber(out, date.day, run == 1 ? 1 : 2);
        break;
      case 'm':
        appendNumber(out, date.month, run == 1 ? 1 : 2);
        break;
      default:
        if (run <= 2)
          appendNumber(out, date.year % 100, 2);
        else
          appendNumber(out, date.year, 4);
        break;
    }
  }
  return out;
}

int currentLocalYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return 1970;
  return local.tm_year + 1900;
}

}  // namespace

std::string reformatDate(std::string_view stored, std::string_view pattern,
                         const DateSettings& settings, int currentYear) {
  auto piece = [stored](std::size_t from, std::size_t length) {
    return from < stored.size() ? stored.substr(from, length) : std::string_view{};
  };
  // The stored text is yyyymmdd; it is read back as day/month/year.
  std::string joined;
  joined.append(piece(6, 2)).append("/").append(piece(4, 2)).append("/").append(piece(0, 4));

  const std::optional<Date> date = readDate(joined, settings, currentYear);
  if (!date || !isAfterDayZero(*date)) return {};
  return writeDate(*date, pattern, settings.separator);
}

std::string reformatDate(std::string_view stored, std::string_view pattern,
                         const DateSettings& settings) {
  return reformatDate(stored, pattern, settings, currentLocalYear());
}

}  // namespace facturacion
