// Reformats stored yyyymmdd date texts for display, under a configured date
// order and date separator.
#pragma once

#include <string>
#include <string_view>

namespace facturacion {

// Order of day, month and year in a short date.
enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

// The short-date settings that reading and writing a date use.
struct DateSettings {
  DateOrder order = DateOrder::DayMonthYear;
  char separator = '/';
};

// Gives the date held in the first eight characters of `stored` (yyyymmdd)
// written with `pattern` (dd, d, MM, M, yyyy, yy, "/"), or the empty text
// when it is no valid date after 30 December 1899 under `settings`.
// `currentYear` places one- and two-digit years. Never fails.
std::string reformatDate(std::string_view stored, std::string_view pattern,
                         const DateSettings& settings, int currentYear);

// As above, with the current year of the system clock.
std::string reformatDate(std::string_view stored, std::string_view pattern,
                         const DateSettings& settings);

}  // namespace facturacion
