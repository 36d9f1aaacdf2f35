/*
 * Checks reformatDate, which takes a stored date text (year, month and day digits, possibly
 * followed by a time), checks that it names a real date and writes it in an output pattern, giving
 * an empty text when it cannot. The stored digits are read back under a DateSettings order and
 * separator, so the same text is accepted, swapped or rejected depending on the settings. The
 * currentYear argument decides which century a two-digit year falls in. Most cases are rows of one
 * parameterized test, grouped into suites by the feature they cover.
 */
#include "util/date_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace facturacion {
namespace {

// Each constant pairs a date order with a separator, named order first. The suites read dates with
// the slash ones and use the dash and dot ones only for rejections.
constexpr DateSettings kDmySlash{DateOrder::DayMonthYear, '/'};
constexpr DateSettings kMdySlash{DateOrder::MonthDayYear, '/'};
constexpr DateSettings kYmdSlash{DateOrder::YearMonthDay, '/'};
constexpr DateSettings kDmyDash{DateOrder::DayMonthYear, '-'};
constexpr DateSettings kDmyDot{DateOrder::DayMonthYear, '.'};
constexpr DateSettings kMdyDash{DateOrder::MonthDayYear, '-'};
constexpr DateSettings kYmdDot{DateOrder::YearMonthDay, '.'};

struct DateCase {
  const char* name;
  // Stored text: eight characters give year, month and day, and seven give a one-digit day. Spaces
  // read as zeros, and leading spaces make a two-digit year. Text after the date, such as a time,
  // is ignored. Dashes, letters, signs or fewer than seven characters give an empty result.
  std::string stored;
  // Output pattern: runs of d, M or y in either case become the day, month or year, and other
  // characters are copied. An empty pattern gives an empty text.
  std::string pattern;
  DateSettings settings;
  // Sets the two-digit year window, which runs from currentYear - 50 to currentYear + 49. With
  // 2024, 05 gives 2005 and 80 gives 1980; with 2150, 80 gives 2180.
  int currentYear;
  // Empty when the stored text is rejected, for example 30 February, 29 February 1900, or dates
  // before 31 December 1899 such as year 1. The latest date the rows accept is 31 December 9999.
  std::string expected;
};

// Lets gtest name a failing row instead of printing the struct.
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class ReformatDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(ReformatDateTest, Reformats) {
  const DateCase& c = GetParam();
  // Each row passes its own currentYear, so the results never depend on the date the tests run.
  EXPECT_EQ(reformatDate(c.stored, c.pattern, c.settings, c.currentYear), c.expected);
}

// Stored texts read under day-month-year order with "/", the setting under
// which every valid stored date comes back as itself.
INSTANTIATE_TEST_SUITE_P(
    DayMonthYear, ReformatDateTest,
    ::testing::Values(
        DateCase{"Plain", "20050131", "dd/MM/yyyy", kDmySlash, 2024, "31/01/2005"},
        DateCase{"LeadingZeroDay", "20050105", "dd/MM/yyyy", kDmySlash, 2024, "05/01/2005"},
        DateCase{"TimeAfterDateIgnored", "20050131 13:45:00", "dd/MM/yyyy", kDmySlash, 2024,
                 "31/01/2005"},
        DateCase{"SevenCharactersShortDay", "2005013", "dd/MM/yyyy", kDmySlash, 2024,
                 "03/01/2005"},
        DateCase{"NoThirtiethOfFebruary", "20050230", "dd/MM/yyyy", kDmySlash, 2024, ""},
        DateCase{"LeapDay", "20040229", "dd/MM/yyyy", kDmySlash, 2024, "29/02/2004"},
        DateCase{"NoLeapDayIn1900", "19000229", "dd/MM/yyyy", kDmySlash, 2024, ""},
        DateCase{"LeapDayIn2000", "20000229", "dd/MM/yyyy", kDmySlash, 2024, "29/02/2000"},
        DateCase{"NoLeapDayIn2005", "20050229", "dd/MM/yyyy", kDmySlash, 2024, ""},
        DateCase{"DayZeroEmpty", "18991230", "dd/MM/yyyy", kDmySlash, 2024, ""},
        DateCase{"DayOne", "18991231", "dd/MM/yyyy", kDmySlash, 2024, "31/12/1899"},
        DateCase{"EarlierMonthOf1899", "18991130", "dd/MM/yyyy", kDmySlash, 2024, ""},
        DateCase{"YearOneEmpty", "00010101", "dd/MM/yyyy", kDmySlash, 2024, ""},
        DateCase{"LastDate", "99991231", "dd/MM/yyyy", kDmySlash, 2024, "31/12/9999"},
        DateCase{"EmptyStored", "", "dd/MM/yyyy", kDmySlash, 2024, ""},
        DateCase{"SixCharacters", "200501", "dd/MM/yyyy", kDmySlash, 2024, ""},
        DateCase{"DashedStored", "2005-01-31", "dd/MM/yyyy", kDmySlash, 2024, ""},
        DateCase{"SpacesForZeros", "2005 1 3", "dd/MM/yyyy", kDmySlash, 2024, "03/01/2005"},
        DateCase{"LetterInDate", "2005O131", "dd/MM/yyyy", kDmySlash, 2024, ""},
        DateCase{"LetterInYear", "2O050131", "dd/MM/yyyy", kDmySlash, 2024, ""},
        DateCase{"MonthThirteen", "20051301", "dd/MM/yyyy", kDmySlash, 2024, ""},
        DateCase{"MonthZero", "20050001", "dd/MM/yyyy", kDmySlash, 2024, ""},
        DateCase{"DayZero", "20050100", "dd/MM/yyyy", kDmySlash, 2024, ""},
        DateCase{"ThirtyFirstOfApril", "20050431", "dd/MM/yyyy", kDmySlash, 2024, ""},
        DateCase{"TrailingSpaceInDayPiece", "2005013 ", "dd/MM/yyyy", kDmySlash, 2024,
                 "03/01/2005"},
        DateCase{"SignInDayPiece", "200501+3", "dd/MM/yyyy", kDmySlash, 2024, ""}),
    [](const ::testing::TestParamInfo<DateCase>& info) { return std::string(info.param.name); });

// The joined text always uses "/", so other separators never read, and the
// date order decides which number is the day.
INSTANTIATE_TEST_SUITE_P(
    OrdersAndSeparators, ReformatDateTest,
    ::testing::Values(
        DateCase{"MdyThirtyFirstIsNoMonth", "20050131", "dd/MM/yyyy", kMdySlash, 2024, ""},
        DateCase{"MdySwapsDayAndMonth", "20050105", "dd/MM/yyyy", kMdySlash, 2024,
                 "01/05/2005"},
        DateCase{"MdyTwelfth", "20051203", "dd/MM/yyyy", kMdySlash, 2024, "12/03/2005"},
        DateCase{"YmdThirtyFirst", "20050131", "dd/MM/yyyy", kYmdSlash, 2024, ""},
        DateCase{"YmdFifth", "20050105", "dd/MM/yyyy", kYmdSlash, 2024, ""},
        DateCase{"DashSeparator", "20050131", "dd/MM/yyyy", kDmyDash, 2024, ""},
        DateCase{"DotSeparator", "20050105", "dd/MM/yyyy", kDmyDot, 2024, ""},
        DateCase{"MdyDash", "20050105", "dd/MM/yyyy", kMdyDash, 2024, ""},
        DateCase{"YmdDot", "20050105", "dd/MM/yyyy", kYmdDot, 2024, ""}),
    [](const ::testing::TestParamInfo<DateCase>& info) { return std::string(info.param.name); });

// A day piece that is empty or short still gives three numbers under
// year-month-day order, with the year taken from the day piece.
INSTANTIATE_TEST_SUITE_P(
    YearMonthDayReading, ReformatDateTest,
    ::testing::Values(
        // "28/02/  05": year 28 -> 2028, month 2, day 5.
        DateCase{"TwoDigitYearFromDayPiece", "  050228", "yyyy-MM-dd", kYmdSlash, 2024,
                 "2028-02-05"},
        // With 2024 the window is 1974 to 2073.
        DateCase{"WindowKeepsLateYear", "  050299", "yyyy-MM-dd", kYmdSlash, 2024, "1999-02-05"},
        DateCase{"WindowKeepsCentury", "  050299", "yyyy-MM-dd", kYmdSlash, 2060, "2099-02-05"},
        DateCase{"WindowIntoNextCentury", "  050201", "yyyy-MM-dd", kYmdSlash, 2060,
                 "2101-02-05"},
        DateCase{"WindowStartYearItself", "  050274", "yyyy-MM-dd", kYmdSlash, 2024,
                 "1974-02-05"},
        DateCase{"WindowEndYear", "  050273", "yyyy-MM-dd", kYmdSlash, 2024, "2073-02-05"}),
    [](const ::testing::TestParamInfo<DateCase>& info) { return std::string(info.param.name); });

// Two-digit years of day-month-year texts (spaces before the digits).
INSTANTIATE_TEST_SUITE_P(
    TwoDigitYears, ReformatDateTest,
    ::testing::Values(
        DateCase{"RecentYear", "  050131", "dd/MM/yyyy", kDmySlash, 2024, "31/01/2005"},
        DateCase{"OldYear", "  800131", "dd/MM/yyyy", kDmySlash, 2024, "31/01/1980"},
        DateCase{"OneDigitYear", "   50131", "dd/MM/yyyy", kDmySlash, 2024, "31/01/2005"},
        DateCase{"OtherCurrentYear", "  800131", "dd/MM/yyyy", kDmySlash, 2150, "31/01/2180"},
        DateCase{"FourDigitYearNotMoved", "00500131", "dd/MM/yyyy", kDmySlash, 2024, ""}),
    [](const ::testing::TestParamInfo<DateCase>& info) { return std::string(info.param.name); });

// Pattern rows. One d or M gives no leading zero but keeps a second digit, as in "5/1/05" and
// "31/12/05". One or two y give the last two digits, and three or more give four. Longer d or M
// runs still give two digits, and a run mixing cases counts as one element. Letters other than d,
// M and y, such as "hh:nn", are copied unchanged.
INSTANTIATE_TEST_SUITE_P(
    Patterns, ReformatDateTest,
    ::testing::Values(
        DateCase{"ShortForms", "20050105", "d/M/yy", kDmySlash, 2024, "5/1/05"},
        DateCase{"LongFormsOfTwoDigitValues", "20051231", "d/M/yy", kDmySlash, 2024,
                 "31/12/05"},
        DateCase{"LettersEitherCase", "20050105", "DD/mm/YYYY", kDmySlash, 2024,
                 "05/01/2005"},
        DateCase{"MixedCaseRunIsOneElement", "20050105", "dD.Mm.yYyY", kDmySlash, 2024,
                 "05.01.2005"},
        DateCase{"YearFirst", "20050105", "yyyyMMdd", kDmySlash, 2024, "20050105"},
        DateCase{"OtherCharactersAsThemselves", "20050105", "dd-MM-yyyy hh:nn", kDmySlash,
                 2024, "05-01-2005 hh:nn"},
        DateCase{"EverySlashIsTheSeparator", "20050105", "dd//MM", kDmySlash, 2024, "05//01"},
        DateCase{"EmptyPattern", "20050105", "", kDmySlash, 2024, ""},
        DateCase{"WindowOfAnEarlyCurrentYear", "  050131", "yyyy", kDmySlash, 1900, "1905"},
        DateCase{"CenturyYearShort", "20000105", "yy", kDmySlash, 2024, "00"},
        // Runs outside the usual elements.
        DateCase{"SingleYIsTwoDigits", "20050105", "y", kDmySlash, 2024, "05"},
        DateCase{"ThreeYsAreFourDigits", "20050105", "yyy", kDmySlash, 2024, "2005"},
        DateCase{"LongYearRun", "20050105", "yyyyyy", kDmySlash, 2024, "2005"},
        DateCase{"LongDayRun", "20050105", "dddd", kDmySlash, 2024, "05"},
        DateCase{"LongMonthRun", "20050105", "MMM", kDmySlash, 2024, "01"}),
    [](const ::testing::TestParamInfo<DateCase>& info) { return std::string(info.param.name); });

// Uses the overload without a current year. With four-digit stored years the window plays no part,
// so these expectations hold whatever year that overload uses. Month-day-year still rejects 31 as
// a month.
TEST(ReformatDate, ClockVersionAgreesOnFourDigitYears) {
  EXPECT_EQ(reformatDate("20050131", "dd/MM/yyyy", kDmySlash), "31/01/2005");
  EXPECT_EQ(reformatDate("20050131", "dd/MM/yyyy", kMdySlash), "");
}

}  // namespace
}  // namespace facturacion
