// Small text helpers: markup escaping, the line list, name=value lookup,
// the general float text and Latin-1 case folding.
#include <gtest/gtest.h>

#include "util/float_text.h"
#include "util/line_list.h"
#include "util/markup_escape.h"
#include "util/name_value_list.h"
#include "util/text_case.h"

namespace facturacion {
namespace {

// escapeMarkup always replaces &, < and >, and replaces double quotes only when quotes is true; an
// existing entity is escaped again (&amp; becomes &amp;amp;), while apostrophes and bytes above
// 127 pass unchanged.
TEST(MarkupEscapeTest, Table) {
  struct Case {
    const char* text;
    bool quotes;
    const char* expected;
  };
  const Case cases[] = {
      {"", false, ""},
      {"Perez & Hijos", false, "Perez &amp; Hijos"},
      {"<a href=\"x\">&amp;</a>", false, "&lt;a href=\"x\"&gt;&amp;amp;&lt;/a&gt;"},
      {"<a href=\"x\">", true, "&lt;a href=&quot;x&quot;&gt;"},
      {"20050101", true, "20050101"},
      {"\xD1" "and\xFA" " 'x'", true, "\xD1" "and\xFA" " 'x'"},
  };
  for (const Case& c : cases) EXPECT_EQ(escapeMarkup(c.text, c.quotes), c.expected) << c.text;
}

// Every added line gets CRLF, an empty one included; addJoined joins mixed string kinds into one
// line, and release hands back the text and leaves the list empty.
TEST(LineListTest, EveryLineEndsWithCrLf) {
  LineList list;
  EXPECT_EQ(list.text(), "");
  list.add("uno");
  list.add("");
  list.addJoined("a", std::string("b"), std::string_view("c"));
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(list.text(), "uno\r\n\r\nabc\r\n");
  EXPECT_EQ(list.release(), "uno\r\n\r\nabc\r\n");
  EXPECT_EQ(list.count(), 0);
}

// The name is the text before the first '=', matched ignoring case but not blanks, so only "TC "
// finds "TC =3"; the first match wins (5, not 7), a line without '=' has no usable name, and
// missing or empty values read as "".
TEST(NameValueListTest, LookupIsFirstMatchIgnoringCaseOnTheTextBeforeTheFirstEquals) {
  NameValueList list({"cliente=5", "CLIENTE=7", "a=1=2", "sinigual", "TC =3", "vacio="});
  EXPECT_EQ(list.value("cliente"), "5");
  EXPECT_EQ(list.value("Cliente"), "5");
  EXPECT_EQ(list.value("a"), "1=2");
  EXPECT_EQ(list.value("sinigual"), "");
  EXPECT_EQ(list.value("TC"), "");
  EXPECT_EQ(list.value("TC "), "3");
  EXPECT_EQ(list.value("vacio"), "");
  EXPECT_EQ(list.value("falta"), "");
  EXPECT_EQ(list.indexOfName("CLIENTE"), 0);
  EXPECT_EQ(list.nameAt(3), "");
}

// setValue on a name already present in any case rewrites that line in place with the new
// spelling, and an empty value removes the line.
TEST(NameValueListTest, SettingKeepsThePlaceAndTakesTheNewSpelling) {
  NameValueList list;
  list.setValue("FAC", "1");
  list.setValue("REM", "1");
  list.setValue("fac", "2");
  list.setValue("Fac", "3");
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.line(0), "Fac=3");
  EXPECT_EQ(list.line(1), "REM=1");
  list.setValue("rem", "");
  EXPECT_EQ(list.count(), 1);
}

// At most 15 significant digits, so 1/3 stops at fifteen threes; 123456789012345 stays plain but
// 1e15 switches to exponent form, written with a capital E and no plus sign or padding.
TEST(FloatTextTest, AtMostFifteenSignificantDigits) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},          {2500, "2500"},         {0.5, "0.5"},           {12.25, "12.25"},
      {-3.75, "-3.75"},  {0.1, "0.1"},           {1.0 / 3, "0.333333333333333"},
      {123456789012345.0, "123456789012345"},    {1.5e20, "1.5E20"},     {2e-7, "2E-7"},
      {99.95, "99.95"},  {1e15, "1E15"},
  };
  for (const Case& c : cases) EXPECT_EQ(generalFloatText(c.value), c.text) << c.value;
}

// Latin-1 accented letters fold like ASCII ones, the signs at the matching offsets do not, and no
// blanks are trimmed before comparing.
TEST(TextCaseTest, FoldsAsciiAndLatin1Letters) {
  EXPECT_TRUE(equalsIgnoringCase("desde", "DESDE"));
  EXPECT_TRUE(equalsIgnoringCase("\xF1" "and\xFA", "\xD1" "AND\xDA"));
  EXPECT_FALSE(equalsIgnoringCase("\xF7", "\xD7"));  // division and multiplication signs
  EXPECT_FALSE(equalsIgnoringCase("TC", "TC "));
  EXPECT_FALSE(equalsIgnoringCase("a", "b"));
}

}  // namespace
}  // namespace facturacion
