/*
 * Checks splitQueryFields, which cuts a query into decoded fields, decodeQueryField, which decodes
 * one field, and the EDecodeError both raise for bad escapes. Fields are cut at &, CR and LF
 * before decoding, so an encoded & or quote never separates or groups, and empty fields are
 * dropped. A field that starts with a double quote runs to the closing quote, which is removed,
 * may hold separators, and the next character starts a new field. A quote later in a field is
 * kept, its run ends at the closing quote, and the character right after that quote is dropped.
 */
#include "web/query_fields.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "util/errors.h"

namespace facturacion {
namespace {

using Fields = std::vector<std::string>;

struct SplitCase {
  const char* name;
  std::string query;
  Fields expected;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitQueryFieldsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitQueryFieldsTest, Splits) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(splitQueryFields(c.query), c.expected);
}

// "+" becomes a blank in names as well as values ("TC+=3" gives "TC =3"), fields without '=' or
// with an empty value are kept, and decoding runs on each field after cutting, which is why %26
// and %22 only add characters.
INSTANTIATE_TEST_SUITE_P(
    Cutting, SplitQueryFieldsTest,
    ::testing::Values(
        SplitCase{"Empty", "", {}},
        SplitCase{"OneField", "desde=20050101", {"desde=20050101"}},
        SplitCase{"InOrder", "cliente=5&cliente=7", {"cliente=5", "cliente=7"}},
        SplitCase{"FieldWithoutEquals", "cliente", {"cliente"}},
        SplitCase{"EmptyFieldsDropped", "&&a=1&&&b=2&", {"a=1", "b=2"}},
        SplitCase{"OnlySeparators", "&\r\n&", {}},
        SplitCase{"LineBreaksSeparate", "a=1\r\nb=2\nc=3\rd=4", {"a=1", "b=2", "c=3", "d=4"}},
        SplitCase{"LeadingLineBreaks", "\r\n\r\na=1", {"a=1"}},
        SplitCase{"EmptyValueKept", "TC=&x=1", {"TC=", "x=1"}},
        SplitCase{"BlankInNameKept", "TC+=3", {"TC =3"}},
        SplitCase{"EncodedAmpersandDoesNotSeparate", "a=1%26b=2", {"a=1&b=2"}},
        SplitCase{"EncodedEqualsDecoded", "a%3Db=c", {"a=b=c"}},
        SplitCase{"EncodedQuotesDoNotGroup", "desde=%22a&b%22", {"desde=\"a", "b\""}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// Runs between literal double quotes.
INSTANTIATE_TEST_SUITE_P(
    QuotedRuns, SplitQueryFieldsTest,
    ::testing::Values(
        SplitCase{"OpeningRunLosesQuotes", "\"desde=a&b\"&hasta=c", {"desde=a&b", "hasta=c"}},
        SplitCase{"OpeningRunHoldsLineBreaks", "\"a=1\r\n2\"", {"a=1\r\n2"}},
        SplitCase{"NextFieldStartsAfterClosingQuote", "\"a\"b&c", {"a", "b", "c"}},
        SplitCase{"OpeningRunAfterLineBreak", "x=1\n\"y=2&3\"", {"x=1", "y=2&3"}},
        SplitCase{"OpeningRunInMiddle", "x&\"y&z\"&w", {"x", "y&z", "w"}},
        SplitCase{"OpeningRunUnclosed", "a=1&\"b=2&c=3", {"a=1", "b=2&c=3"}},
        SplitCase{"EmptyOpeningRunDropped", "\"\"&a=1", {"a=1"}},
        SplitCase{"OpeningRunDecoded", "\"a=%41+b&c\"", {"a=A b&c"}},
        SplitCase{"LaterRunKeepsQuotes", "a=\"x&y\"", {"a=\"x&y\""}},
        SplitCase{"LaterRunLosesNextCharacter", "a\"b&c\"d&e", {"a\"b&c\"", "e"}},
        SplitCase{"LaterRunFollowedBySeparator", "a\"b&c\"&e", {"a\"b&c\"", "e"}},
        SplitCase{"LaterRunFollowedByLineBreak", "a\"b\"\ne", {"a\"b\"", "e"}},
        SplitCase{"LaterRunAtEnd", "a\"b&c\"", {"a\"b&c\""}},
        SplitCase{"LaterRunUnclosed", "a\"b&c", {"a\"b&c"}},
        SplitCase{"LaterRunEndsBeforeLastCharacter", "a\"b\"c", {"a\"b\""}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

struct DecodeCase {
  const char* name;
  std::string field;
  std::string expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeQueryFieldTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeQueryFieldTest, Decodes) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(decodeQueryField(c.field), c.expected);
}

// "+" decodes to a blank, "%%" to one percent sign and %XX to the byte with those hex digits in
// either case; decoded bytes are not read again, so "%2541" gives "%41", and a zero byte may
// appear inside the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeQueryFieldTest,
    ::testing::Values(
        DecodeCase{"Plain", "desde=20050101", "desde=20050101"},
        DecodeCase{"Empty", "", ""},
        DecodeCase{"PlusIsBlank", "cliente=7+", "cliente=7 "},
        DecodeCase{"EncodedPlus", "a=%2B", "a=+"},
        DecodeCase{"EncodedBlank", "cliente=%207", "cliente= 7"},
        DecodeCase{"DoublePercent", "x=50%%", "x=50%"},
        DecodeCase{"DoublePercentThenDigits", "x=%%41", "x=%41"},
        DecodeCase{"DoublePercentTwice", "%%%%", "%%"},
        DecodeCase{"UpperHex", "%4A", "J"},
        DecodeCase{"LowerHex", "%4a", "J"},
        DecodeCase{"Dashes", "desde=2005%2D01%2D01", "desde=2005-01-01"},
        DecodeCase{"ZeroByte", "a%00b", std::string("a\0b", 3)},
        DecodeCase{"HighByte", "%F1%ff", "\xF1\xFF"},
        DecodeCase{"DecodedPercentNotReadAgain", "%2541", "%41"},
        DecodeCase{"OtherBytesAsThemselves", "a=\"<>;\r", "a=\"<>;\r"}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

struct ErrorCase {
  const char* name;
  std::string query;
  std::string message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class QueryDecodeErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Only EDecodeError is caught: a call that returns reaches ADD_FAILURE, and any other exception
// type escapes and fails the case; kind() must also name the type.
TEST_P(QueryDecodeErrorTest, ThrowsWithMessage) {
  const ErrorCase& c = GetParam();
  try {
    splitQueryFields(c.query);
    ADD_FAILURE() << "no error for " << c.query;
  } catch (const EDecodeError& error) {
    EXPECT_EQ(std::string(error.what()), c.message);
    EXPECT_STREQ(error.kind(), "EDecodeError");
  }
}

// Positions count from 1 within the current field as written, before decoding and after a leading
// line break or opening quote is removed: "desde=1&x=%4" fails at 3 in "x=%4", and "%41%41%z1" at
// 7. A percent sign with fewer than two characters after it gives the decoding message, while two
// characters that are not both hex, a third % included, give the invalid-character message.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryDecodeErrorTest,
    ::testing::Values(
        ErrorCase{"ShortEscapeInLaterField", "desde=1&x=%4",
                  "Error decoding URL style (%XX) encoded string at position 3"},
        ErrorCase{"BadEscapeInLaterField", "desde=1&x=%zz",
                  "Invalid URL encoded character (%zz) at position 3"},
        ErrorCase{"BadEscapeInValue", "cliente=%zz",
                  "Invalid URL encoded character (%zz) at position 9"},
        ErrorCase{"LonePercent", "%",
                  "Error decoding URL style (%XX) encoded string at position 1"},
        ErrorCase{"PercentAtEndOfField", "a=%&b=1",
                  "Error decoding URL style (%XX) encoded string at position 3"},
        ErrorCase{"PercentAfterDoublePercent", "a%%%",
                  "Error decoding URL style (%XX) encoded string at position 4"},
        ErrorCase{"SecondCharacterNotHex", "%4g",
                  "Invalid URL encoded character (%4g) at position 1"},
        ErrorCase{"FirstCharacterNotHex", "ab%g4",
                  "Invalid URL encoded character (%g4) at position 3"},
        ErrorCase{"PercentAfterPercentEscape", "%4%",
                  "Invalid URL encoded character (%4%) at position 1"},
        ErrorCase{"BlankIsNotHex", "x=% 1", "Invalid URL encoded character (% 1) at position 3"},
        ErrorCase{"PositionAfterDecodedEscapes", "%41%41%z1",
                  "Invalid URL encoded character (%z1) at position 7"},
        ErrorCase{"PositionInsideOpeningRun", "\"x%zz\"",
                  "Invalid URL encoded character (%zz) at position 2"},
        ErrorCase{"PositionAfterLeadingLineBreak", "\r\nab%",
                  "Error decoding URL style (%XX) encoded string at position 3"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// decodeQueryField raises the same errors as splitting, with the position counted the same way
// within the one field.
TEST(DecodeQueryField, ThrowsAsSplitDoes) {
  EXPECT_THROW(decodeQueryField("x=%zz"), EDecodeError);
  EXPECT_THROW(decodeQueryField("x=%4"), EDecodeError);
  try {
    decodeQueryField("cliente=%zz");
    ADD_FAILURE() << "no error";
  } catch (const EDecodeError& error) {
    EXPECT_STREQ(error.what(), "Invalid URL encoded character (%zz) at position 9");
  }
}

}  // namespace
}  // namespace facturacion
