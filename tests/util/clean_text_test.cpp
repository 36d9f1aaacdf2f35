/*
 * Checks cleanText in three ways: against a table of named cases with given outputs, against the
 * slower cleanTextStepByStep on random texts and on every one- and two-byte input, and with a scan
 * of which bytes a cleaned text can still hold. Each table case runs through both implementations,
 * so the table pins down the reference too. Every comparison goes through hex, so a failure lists
 * the bytes of both texts.
 */
#include "util/clean_text.h"

#include <gtest/gtest.h>

#include <random>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/clean_text_reference.h"

namespace facturacion {
namespace {

using testing::reference::cleanTextStepByStep;

// Writes each byte as two uppercase hex digits and a space, so "A&" becomes "41 26 ". Reading the
// bytes as unsigned char keeps c >> 4 within 0..15 for bytes from 0x80 up.
std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
    out.push_back(' ');
  }
  return out;
}

// One table row. The name becomes the test name and must be unique. A maxLength of 0 or below
// leaves the length alone, while a positive one caps the result counted in cleaned bytes, so
// "<<<<ABC" with 2 gives "AB".
struct CleanCase {
  const char* name;
  std::string text;
  int maxLength;
  std::string expected;
};

// Lets gtest print a failing row by its name rather than dumping the struct.
void PrintTo(const CleanCase& c, std::ostream* os) { *os << c.name; }

class CleanTextTest : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanTextTest, Cleans) {
  const CleanCase& c = GetParam();
  EXPECT_EQ(hex(cleanText(c.text, c.maxLength)), hex(c.expected));
  EXPECT_EQ(hex(cleanTextStepByStep(c.text, c.maxLength)), hex(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CleanTextTest,
    ::testing::Values(
        CleanCase{"Empty", "", 0, ""},
        CleanCase{"PlainUnchanged", "IMG 00123-A", 0, "IMG 00123-A"},
        CleanCase{"AmpersandEscaped", "A&B", 0, "A&amp;B"},
        CleanCase{"EscapedTwice", "&amp;", 0, "&amp;amp;"},
        CleanCase{"AngleBracketsDropped", "1<2>3", 0, "123"},
        CleanCase{"Latin1Folded", "\xD1" "and\xFA", 0, "Nandu"},
        CleanCase{"AllLatin1Folds", "\xC1\xC9\xCD\xD3\xDA\xE1\xE9\xED\xF3\xFA\xD1\xF1", 0,
                  "AEIOUaeiouNn"},
        CleanCase{"Utf8Folds", "\xC3\xB1\xC3\xB3\xC3\xAD\xC3\x91", 0, "noiN"},
        CleanCase{"Utf8SmallAGivesCapitalA", "\xC3\xA1", 0, "A"},
        CleanCase{"Utf8CapitalAGivesA", "\xC3\x81", 0, "A"},
        CleanCase{"Utf8CapitalEKeepsSecondByte", "\xC3\x89", 0, "A\x89"},
        CleanCase{"BracketRemovalJoinsPair", "\xC3<\xB1", 0, "n"},
        CleanCase{"BracketsRemovalJoinsPair", "\xC3<>>\xB3", 0, "o"},
        CleanCase{"LineBreakKeepsPairApart", "\xC3\n\xB1", 0, "A"},
        CleanCase{"AmpersandKeepsPairApart", "\xC3&\xB1", 0, "A&amp;"},
        CleanCase{"DoubledLead", "\xC3\xC3\xB1", 0, "An"},
        CleanCase{"LoneLeadAtEnd", "x\xC3", 0, "xA"},
        CleanCase{"Latin1LeadFoldNotAPair", "\xC3\xF1", 0, "An"},
        CleanCase{"LineBreaksJoin", "a\r\nb\nc\rd", 0, "abcd"},
        CleanCase{"QuestionMarksDropped", "?a?b?", 0, "ab"},
        CleanCase{"TabStays", "a\tb", 0, "a\tb"},
        CleanCase{"KeptHighBytes", "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A", 0,
                  "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A"},
        CleanCase{"DroppedHighBytes", "a\x81\x8B\x9F\xA0\xE0\xFC\xFFz", 0, "az"},
        CleanCase{"CutShortens", "ABCDEF", 4, "ABCD"},
        CleanCase{"CutLeavesShortText", "AB", 4, "AB"},
        CleanCase{"CutExactLength", "ABCD", 4, "ABCD"},
        CleanCase{"CutSplitsEscape", "A&B", 3, "A&a"},
        CleanCase{"CutCountsCleanedBytes", "<<<<ABC", 2, "AB"},
        CleanCase{"NegativeMeansNoCut", "ABCDEF", -1, "ABCDEF"}),
    [](const ::testing::TestParamInfo<CleanCase>& info) { return std::string(info.param.name); });

// The fast cleaning must agree with the step-by-step one on any bytes,
// especially where the steps interact.
TEST(CleanText, AgreesWithStepByStepOnRandomTexts) {
  // Trigger bytes of the cleaning steps from the table, some repeated so they are picked more
  // often, plus ";amp" so random texts can imitate an escape.
  const std::string special =
      "&<>?\n\r\xC1\xC9\xCD\xD3\xDA\xE1\xE9\xED\xF3\xFA\xD1\xF1"
      "\xC3\xC3\xC3\xC3\xB1\xB3\xAD\x91\x81\x80\x89\x8A\x8B\xA1\xFF;amp";
  // A fixed seed makes every run try the same 200000 texts, so a failure can be reproduced.
  std::mt19937 random(20050131);
  std::uniform_int_distribution<int> length(0, 24);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(special.size()) - 1);
  std::uniform_int_distribution<int> chooser(0, 3);
  std::uniform_int_distribution<int> cut(-2, 12);

  for (int round = 0; round < 200000; ++round) {
    std::string text;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
      // One byte in four is any of the 256; the rest come from special.
      text.push_back(chooser(random) == 0 ? static_cast<char>(anyByte(random))
                                          : special[static_cast<std::size_t>(pick(random))]);
    }
    // Every third round draws a cut from -2 to 12, which covers negative, zero and cuts inside
    // texts of up to 24 bytes; the other rounds use 0.
    const int maxLength = round % 3 == 0 ? cut(random) : 0;
    const std::string fast = cleanText(text, maxLength);
    const std::string slow = cleanTextStepByStep(text, maxLength);
    ASSERT_EQ(hex(fast), hex(slow)) << "input " << hex(text) << " maxLength " << maxLength;
  }
}

// Covers all 256 single bytes and all 65536 pairs, so every pair of neighbouring bytes is
// compared.
TEST(CleanText, AgreesWithStepByStepOnEveryByteAndPair) {
  for (int a = 0; a < 256; ++a) {
    const std::string one(1, static_cast<char>(a));
    ASSERT_EQ(hex(cleanText(one, 0)), hex(cleanTextStepByStep(one, 0))) << hex(one);
    for (int b = 0; b < 256; ++b) {
      const std::string two = {static_cast<char>(a), static_cast<char>(b)};
      ASSERT_EQ(hex(cleanText(two, 0)), hex(cleanTextStepByStep(two, 0))) << hex(two);
    }
  }
}

TEST(CleanText, ResultHoldsOnlyAllowedBytes) {
  std::string every;
  for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
  const std::string cleaned = cleanText(every + every, 0);
  for (std::size_t i = 0; i < cleaned.size(); ++i) {
    const auto c = static_cast<unsigned char>(cleaned[i]);
    // No line break, angle bracket, question mark or 0x81 may remain, and nothing from 0x8B up,
    // which leaves only 0x80 and 0x82 to 0x8A among the high bytes.
    EXPECT_TRUE(c != 0x0A && c != 0x0D && c != 0x3C && c != 0x3E && c != 0x3F && c != 0x81 &&
                c < 0x8B)
        << "byte " << static_cast<int>(c) << " at " << i;
    // Every & left in the result must start an "&amp;" escape.
    if (c == '&') {
      EXPECT_EQ(cleaned.compare(i, 5, "&amp;"), 0) << "at " << i;
    }
  }
}

}  // namespace
}  // namespace facturacion
