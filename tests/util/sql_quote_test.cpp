/*
 * Checks that sqlQuote wraps text in one pair of apostrophes and removes what could end or bend
 * the literal, first over a named table of cases and then over every flag setting for awkward
 * inputs. The table shows apostrophes and backquotes going in every mode, double quotes turning
 * into spaces when spaceQuotes is set, and trimBlanks cutting spaces and control bytes from both
 * ends. Text made only of blanks, including blanks left by removed or converted quotes, is kept
 * whole instead of being trimmed to nothing.
 */
#include "util/sql_quote.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace facturacion {
namespace {

// One table row: name labels the case in failure output and in the generated test name, text and
// the two flags go to sqlQuote unchanged, and expected is the whole literal including its outer
// apostrophes.
struct QuoteCase {
  const char* name;
  std::string text;
  bool spaceQuotes;
  bool trimBlanks;
  std::string expected;
};

void PrintTo(const QuoteCase& c, std::ostream* os) { *os << c.name; }

class SqlQuoteTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(SqlQuoteTest, GivesOneLiteral) {
  const QuoteCase& c = GetParam();
  EXPECT_EQ(sqlQuote(c.text, c.spaceQuotes, c.trimBlanks), c.expected);
}

// The name generator turns each case name into the test name, so names must stay unique and use
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlQuoteTest,
    ::testing::Values(
        QuoteCase{"Empty", "", true, true, "''"},
        QuoteCase{"PlainDate", "20050101", true, true, "'20050101'"},
        QuoteCase{"ApostropheRemoved", "O'Brien", true, true, "'OBrien'"},
        QuoteCase{"OnlyApostrophe", "'", true, true, "''"},
        QuoteCase{"InjectionAttempt", "x' OR '1'='1", true, true, "'x OR 1=1'"},
        QuoteCase{"BackquotesRemoved", "`tabla`", true, true, "'tabla'"},
        QuoteCase{"BackquoteInside", "ab`c", true, true, "'abc'"},
        QuoteCase{"SurroundingQuotesTrimmedAway", "\"20050101\"", true, true, "'20050101'"},
        QuoteCase{"InnerQuoteBecomesSpace", "2005\"0101", true, true, "'2005 0101'"},
        QuoteCase{"SurroundingSpacesStripped", " 20050131 ", true, true, "'20050131'"},
        QuoteCase{"ControlBytesStripped", "\t\r\n20050131\r\n", true, true, "'20050131'"},
        QuoteCase{"InnerTabKept", "a\tb", true, true, "'a\tb'"},
        QuoteCase{"InnerSpacesKept", "  a  b  ", true, true, "'a  b'"},
        QuoteCase{"OnlySpacesKept", "   ", true, true, "'   '"},
        QuoteCase{"OnlyTabsKept", "\t\t", true, true, "'\t\t'"},
        QuoteCase{"OnlyLineBreaksKept", "\r\n", true, true, "'\r\n'"},
        QuoteCase{"OnlyQuotesBecomeSpacesKept", "\"\"", true, true, "'  '"},
        QuoteCase{"OnlyApostrophesAndSpaces", " ' ", true, true, "'  '"},
        QuoteCase{"HighBytesStayAndAreNotBlanks", "\xA0x\xFF", true, true, "'\xA0x\xFF'"},
        QuoteCase{"OtherPunctuationPasses", "a\\b;c%d", true, true, "'a\\b;c%d'"},
        QuoteCase{"QuotesKeptWithoutSpaceQuotes", "\"a\"", false, true, "'\"a\"'"},
        QuoteCase{"ApostrophesGoEvenWithoutOptions", " O'B ", false, false, "' OB '"},
        QuoteCase{"NoTrimKeepsBlanks", " a ", true, false, "' a '"},
        QuoteCase{"QuoteSpacesStayWithoutTrim", "\"a\"", true, false, "' a '"}),
    [](const ::testing::TestParamInfo<QuoteCase>& info) { return std::string(info.param.name); });

// For each input and all four flag settings the literal must be at least two bytes, begin and end
// with an apostrophe and hold no backquote.
TEST(SqlQuote, NeverHoldsAnApostropheInside) {
  const std::string inputs[] = {"''''", "a'b'c", "`'`'", "\"'\"", " ' ' ", "'\x80'"};
  for (const std::string& input : inputs) {
    for (bool spaceQuotes : {false, true}) {
      for (bool trimBlanks : {false, true}) {
        const std::string literal = sqlQuote(input, spaceQuotes, trimBlanks);
        ASSERT_GE(literal.size(), 2u) << input;
        EXPECT_EQ(literal.front(), '\'') << input;
        EXPECT_EQ(literal.back(), '\'') << input;
        // Searching from index 1 must land on the last byte: for "a'b'c" the literal "'abc'" gives
        // 4, which is size minus one, so no apostrophe survives inside.
        EXPECT_EQ(literal.find('\'', 1), literal.size() - 1) << input;
        EXPECT_EQ(literal.find('`'), std::string::npos) << input;
      }
    }
  }
}

}  // namespace
}  // namespace facturacion
