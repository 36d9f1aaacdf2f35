// The declarant image listing ("/declarante"), end to end: the built
// program as a CGI process on a real database through the ODBC driver, its
// answers compared byte for byte and validated against the listing's schema.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "e2e/billing_fixture.h"
#include "e2e/listing_fixture.h"
#include "support/cgi_harness.h"

namespace facturacion::testing {
namespace {

constexpr const char* kEnabled = "action.text.enabled = true\naction.PorDeclarante.enabled = true\n";

// The answer for a document number that names no declarant.
const std::string kNotFound =
    crlf({kXmlDeclaration, "<xml>", "<error>No se encontro el declarante</error>", "</xml>"});

// The document of an empty range.
const std::string kNoImages = crlf({kXmlDeclaration, "<xml>", "<Imagenes>", "</Imagenes>", "<Totales>",
                                    "<totalDeArchivos>0</totalDeArchivos>", "</Totales>", "</xml>"});

// Declarant 1 for 2005: every image of the year in date order, then the
// counts per type in order of first appearance.
const std::string kDeclarantOne2005 = crlf({
    kXmlDeclaration,
    "<xml>",
    "<Imagenes>",
    "<Imagen>",
    "<tipo>FAC</tipo>",
    "<tamano>2500</tamano>",
    "<numero>A-1</numero>",
    "<fechaIn>03/01/2005</fechaIn>",
    "<enviadaPor>Cliente Uno</enviadaPor>",
    "</Imagen>",
    "<Imagen>",
    "<tipo>REM</tipo>",
    "<tamano>0.5</tamano>",
    "<numero>A&amp;2</numero>",
    "<fechaIn>04/01/2005</fechaIn>",
    "<enviadaPor>Cliente &lt;Dos&gt; &amp; Cia</enviadaPor>",
    "</Imagen>",
    "<Imagen>",
    "<tipo>fac</tipo>",
    "<tamano>12.25</tamano>",
    "<numero>&lt;B3&gt;</numero>",
    "<fechaIn>05/01/2005</fechaIn>",
    "<enviadaPor>Cliente Uno</enviadaPor>",
    "</Imagen>",
    "<Imagen>",  // client 103 is not in wsclientes: no sender line
    "<tipo>Fac</tipo>",
    "<tamano>0</tamano>",
    "<numero>C-4</numero>",
    "<fechaIn>06/01/2005</fechaIn>",
    "</Imagen>",
    "<Imagen>",  // NULL size and number; the client's name is NULL
    "<tipo></tipo>",
    "<tamano></tamano>",
    "<numero></numero>",
    "<fechaIn>07/01/2005</fechaIn>",
    "<enviadaPor></enviadaPor>",
    "</Imagen>",
    "<Imagen>",  // NULL client: no sender line
    "<tipo>REM</tipo>",
    "<tamano>1</tamano>",
    "<numero>N-6</numero>",
    "<fechaIn>08/01/2005</fechaIn>",
    "</Imagen>",
    "<Imagen>",  // 30 February: no date
    "<tipo>R&amp;D</tipo>",
    "<tamano>0.1</tamano>",
    "<numero>E-7</numero>",
    "<fechaIn></fechaIn>",
    "<enviadaPor>Cliente Uno</enviadaPor>",
    "</Imagen>",
    "</Imagenes>",
    "<Totales>",
    "<total>",
    "<tipo>Fac</tipo>",
    "<cantidad>3</cantidad>",
    "</total>",
    "<total>",
    "<tipo>REM</tipo>",
    "<cantidad>2</cantidad>",
    "</total>",
    "<total>",
    "<tipo></tipo>",
    "<cantidad>1</cantidad>",
    "</total>",
    "<total>",
    "<tipo>R&amp;D</tipo>",
    "<cantidad>1</cantidad>",
    "</total>",
    "<totalDeArchivos>7</totalDeArchivos>",
    "</Totales>",
    "</xml>",
});

class DeclarantListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cgi.db().exec(kListingDeclarants);
    cgi.db().exec(kListingRows);
  }

  // Runs the listing for `query` and checks the answer is a normal
  // text/html answer holding XML valid against the listing's schema; gives
  // the body.
  std::string listing(const std::string& query) {
    ProcessResult result = cgi.get(query, "/declarante");
    EXPECT_EQ(result.exitStatus, 0);
    std::string body = bodyOf(result.out);
    EXPECT_EQ(result.out, cgiAnswer("text/html", body)) << query << "\n" << result.out;
    EXPECT_EQ(xmlSchemaProblems(body, kDeclarantListingSchema), "") << query << "\n" << body;
    return body;
  }

  void configure(const std::string& extra) {
    cgi.writeConfig("connection = " + cgi.db().connectionSetting() + "\n" + kEnabled + extra);
  }

  CgiHarness cgi{kEnabled};
};

// The text of every element `name` of `body`, in order.
std::vector<std::string> elements(const std::string& body, const std::string& name) {
  std::vector<std::string> found;
  const std::string open = "<" + name + ">", close = "</" + name + ">";
  for (std::size_t at = body.find(open); at != std::string::npos; at = body.find(open, at + 1)) {
    std::size_t end = body.find(close, at);
    found.push_back(body.substr(at + open.size(), end - at - open.size()));
  }
  return found;
}

// One image row of declarant 2: "INSERT INTO imagenes" with the given id,
// type and size (SQL text), number and stored date (SQL text).
std::string imageRow(std::size_t id, const std::string& type, const std::string& size, const std::string& number,
                     const std::string& date) {
  std::string sql = "INSERT INTO imagenes VALUES (";
  sql += std::to_string(id);
  sql += ", 2, 100, ";
  sql += type;
  sql += ", ";
  sql += size;
  sql += ", '";
  sql += number;
  sql += "', ";
  sql += date;
  sql += ");";
  return sql;
}

// "n" followed by the decimal text of `i`.
std::string numberText(std::size_t i) {
  std::string text = "n";
  text += std::to_string(i);
  return text;
}

// A stored date text of `month` of 2005 with day `day` (1 to 31).
std::string dateIn2005(const char* month, std::size_t day) {
  std::string text = "'2005";
  text += month;
  if (day < 10) text += '0';
  text += std::to_string(day);
  text += "'";
  return text;
}

TEST_F(DeclarantListingTest, WholeListingOfOneDeclarant) {
  EXPECT_EQ(listing("d=20050101&h=20051231&c=20-1111-1"), kDeclarantOne2005);
}

TEST_F(DeclarantListingTest, DocumentNumberIsQuotedAndMatchedWhole) {
  struct Case {
    std::string c;
    bool found;
  };
  const Case cases[] = {
      {"c=20-1111-1", true},
      {"C=20-1111-1", true},
      {"c=20-1111-1'", true},          // apostrophes dropped
      {"c=%2720-1111-1%27", true},
      {"c=%2220-1111-1%22", true},     // quotes made blanks, blanks trimmed
      {"c=+20-1111-1+", true},
      {"c=%0920-1111-1%0D%0A", true},
      {"c=20-1111-%601", true},        // backquotes dropped
      {"c=20-1111-1&c=20-2222-2", true},
      {"c=20-1111-", false},
      {"c=20-1111-1%20x", false},
      {"c=20-1111-_", false},
      {"c=20-1111-%25", false},
      {"c=x'%20or%20'1'='1", false},
      {"c=x%5C'%20or%20nro_doc%3Dnro_doc%20--%20", false},
      {"c=", false},
      {"c", false},
      {"", false},
      {"cliente=1", false},
      {"desde=20050101&hasta=20051231&cliente=20-1111-1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(listing("d=20050101&h=20051231&" + c.c), c.found ? kDeclarantOne2005 : kNotFound) << c.c;
  }
  // Without any query text at all.
  EXPECT_EQ(listing(""), kNotFound);
}

TEST_F(DeclarantListingTest, SharedDocumentNumberTakesTheFirstDeclarantReturned) {
  const std::string first = crlf({
      kXmlDeclaration, "<xml>", "<Imagenes>", "<Imagen>", "<tipo>PRI</tipo>", "<tamano>1</tamano>",
      "<numero>P-11</numero>", "<fechaIn>01/02/2005</fechaIn>", "<enviadaPor>Cliente Uno</enviadaPor>",
      "</Imagen>", "</Imagenes>", "<Totales>", "<total>", "<tipo>PRI</tipo>", "<cantidad>1</cantidad>",
      "</total>", "<totalDeArchivos>1</totalDeArchivos>", "</Totales>", "</xml>",
  });
  const std::string second = crlf({
      kXmlDeclaration, "<xml>", "<Imagenes>", "<Imagen>", "<tipo>SEG</tipo>", "<tamano>2</tamano>",
      "<numero>S-12</numero>", "<fechaIn>02/02/2005</fechaIn>",
      "<enviadaPor>Cliente &lt;Dos&gt; &amp; Cia</enviadaPor>", "</Imagen>", "</Imagenes>", "<Totales>",
      "<total>", "<tipo>SEG</tipo>", "<cantidad>1</cantidad>", "</total>",
      "<totalDeArchivos>1</totalDeArchivos>", "</Totales>", "</xml>",
  });
  cgi.db().exec("INSERT INTO wsdeclarantes VALUES (3, 'Primero', '27-3333-3');"
                "INSERT INTO wsdeclarantes VALUES (4, 'Segundo', '27-3333-3');");
  EXPECT_EQ(listing("d=20050101&h=20051231&c=27-3333-3"), first);

  // The same rows stored the other way round.
  cgi.db().exec("DELETE FROM wsdeclarantes WHERE nro_doc = '27-3333-3';"
                "INSERT INTO wsdeclarantes VALUES (4, 'Segundo', '27-3333-3');"
                "INSERT INTO wsdeclarantes VALUES (3, 'Primero', '27-3333-3');");
  EXPECT_EQ(listing("d=20050101&h=20051231&c=27-3333-3"), second);
}

TEST_F(DeclarantListingTest, NoImagesInRange) {
  const char* queries[] = {
      "d=20050101&h=20051231&c=20-5555-5",             // a declarant without images
      "d=20070101&h=20071231&c=20-1111-1",             // a range without images
      "d=20051231&h=20050101&c=20-1111-1",             // bounds the wrong way round
      "c=20-1111-1",                                   // no bounds: empty texts
      "desde=20050101&hasta=20051231&c=20-1111-1",     // the billing reports' names are not read
      "d=20050110&h=20050110&c=20-1111-1",             // other declarants' images do not count
  };
  for (const char* query : queries) EXPECT_EQ(listing(query), kNoImages) << query;
}

TEST_F(DeclarantListingTest, DateBoundsCompareAsText) {
  // 20050104 as an upper bound leaves out the image of that day at 09:30;
  // quotes and blanks around a bound are dropped before comparing.
  std::string body = listing("d=%2220050103%22&h=+20050104+&c=20-1111-1");
  EXPECT_EQ(elements(body, "numero"), (std::vector<std::string>{"A-1"}));
  body = listing("d=20050104&h=20050104093000&c=20-1111-1");
  EXPECT_EQ(elements(body, "numero"), (std::vector<std::string>{"A&amp;2"}));
  body = listing("d=2004&h=2006&c=20-1111-1");
  EXPECT_EQ(elements(body, "numero"),
            (std::vector<std::string>{"Z-8", "A-1", "A&amp;2", "&lt;B3&gt;", "C-4", "", "N-6", "E-7"}));
  EXPECT_EQ(elements(body, "totalDeArchivos"), (std::vector<std::string>{"8"}));
}

TEST_F(DeclarantListingTest, TypesAreCountedIgnoringLetterCase) {
  // Each case: the types of the images of declarant 2 in date order, and
  // the expected (type, count) entries.
  struct Case {
    std::vector<std::string> types;
    std::vector<std::pair<std::string, std::string>> totals;
  };
  const Case cases[] = {
      {{"FAC", "fac", "Fac"}, {{"Fac", "3"}}},
      {{"REM", "FAC", "rem", "fac", "Fac", "REM"}, {{"REM", "3"}, {"Fac", "3"}}},
      {{"", "", "X"}, {{"", "2"}, {"X", "1"}}},
      {{"A", "B", "C", "b"}, {{"A", "1"}, {"b", "2"}, {"C", "1"}}},
      {{"<T>", "&t", "<t>"}, {{"&lt;t&gt;", "2"}, {"&amp;t", "1"}}},
      // A type holding "=" is a type like any other.
      {{"A", "A=B", "A=B", "A"}, {{"A", "2"}, {"A=B", "2"}}},
      {{"A=B", "a=b", "=", "A=", "="}, {{"a=b", "2"}, {"=", "2"}, {"A=", "1"}}},
      {{"X=1", "X", "X=1=2", "x=1"}, {{"x=1", "2"}, {"X", "1"}, {"X=1=2", "1"}}},
      // Latin-1 letters fold too: E with acute accent, capital and small.
      {{"T\xC9", "B", "t\xE9"}, {{"t\xE9", "2"}, {"B", "1"}}},
  };
  for (const Case& c : cases) {
    cgi.db().exec("DELETE FROM imagenes WHERE declarante = 2;");
    std::string inserts;
    for (std::size_t i = 0; i < c.types.size(); ++i)
      inserts += imageRow(200 + i, "'" + c.types[i] + "'", "1", numberText(i), dateIn2005("03", i + 1));
    cgi.db().exec(inserts);
    std::string body = listing("d=20050101&h=20051231&c=20-2222-2");
    std::string expected;
    for (auto& [type, count] : c.totals)
      expected += crlf({"<total>", "<tipo>" + type + "</tipo>", "<cantidad>" + count + "</cantidad>", "</total>"});
    expected += crlf({"<totalDeArchivos>" + std::to_string(c.types.size()) + "</totalDeArchivos>", "</Totales>",
                      "</xml>"});
    std::size_t totals = body.find("<Totales>\r\n");
    ASSERT_NE(totals, std::string::npos) << body;
    EXPECT_EQ(body.substr(totals + 11), expected) << c.types.size() << " images, first " << c.types[0];
  }
}

TEST_F(DeclarantListingTest, SizeTextHasAtMostFifteenSignificantDigits) {
  struct Case {
    std::string stored;  // SQL expression
    std::string shown;
  };
  const Case cases[] = {
      {"2500", "2500"},
      {"0.5", "0.5"},
      {"12.25", "12.25"},
      {"0", "0"},
      {"NULL", ""},
      {"1.0/3", "0.333333333333333"},
      {"2.0/3", "0.666666666666667"},
      {"0.1+0.2", "0.3"},
      {"100.1", "100.1"},
      {"99.95", "99.95"},
      {"2500.25", "2500.25"},
      {"123456.789", "123456.789"},
      {"-1.5", "-1.5"},
      {"1234567890123", "1234567890123"},
      {"123456789012345", "123456789012345"},
      {"0.0001", "0.0001"},
      {"'7'", "7"},
  };
  cgi.db().exec("DELETE FROM imagenes WHERE declarante = 2;");
  std::string inserts;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    inserts += imageRow(300 + i, "'T'", cases[i].stored, numberText(i), dateIn2005("04", i + 1));
  cgi.db().exec(inserts);
  std::string body = listing("d=20050101&h=20051231&c=20-2222-2");
  std::vector<std::string> sizes = elements(body, "tamano");
  ASSERT_EQ(sizes.size(), std::size(cases)) << body;
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(sizes[i], cases[i].shown) << cases[i].stored;
}

TEST_F(DeclarantListingTest, StoredDateTexts) {
  // With the default settings (day-month-year, "/").
  struct Case {
    std::string stored;
    std::string shown;
  };
  const Case cases[] = {
      {"20050131", "31/01/2005"},
      {"20050131093000", "31/01/2005"},
      {"20050131xyz", "31/01/2005"},
      {"2005013", "03/01/2005"},
      {"20050230", ""},
      {"20040229", "29/02/2004"},
      {"20000229", "29/02/2000"},
      {"19000229", ""},
      {"20051301", ""},
      {"20050100", ""},
      {"18991230", ""},
      {"18991231", "31/12/1899"},
      {"00010101", ""},
      {"99991231", "31/12/9999"},
      {"200501", ""},
      {"2005-01-31", ""},
      {"2005 1 3", "03/01/2005"},
      {"2005a131", ""},
      {"2005013a", ""},
      {"00000131", ""},
      // A year of one or two digits falls in the hundred years that begin
      // 50 years before the current one.
      {"05  0131", "31/01/2005"},
      {"5   0131", "31/01/2005"},
      {"  990131", "31/01/1999"},
  };
  cgi.db().exec("DELETE FROM imagenes WHERE declarante = 2;");
  std::string inserts;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    inserts += imageRow(400 + i, "'T'", "1", numberText(i), "'" + cases[i].stored + "'");
  cgi.db().exec(inserts);
  std::string body = listing("d=%20&h=zzzz&c=20-2222-2");
  std::vector<std::string> numbers = elements(body, "numero"), dates = elements(body, "fechaIn");
  ASSERT_EQ(numbers.size(), std::size(cases)) << body;
  ASSERT_EQ(dates.size(), std::size(cases));
  std::map<std::string, std::string> shown;
  for (std::size_t i = 0; i < numbers.size(); ++i) shown[numbers[i]] = dates[i];
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(shown[numberText(i)], cases[i].shown) << "stored " << cases[i].stored;
}

TEST_F(DeclarantListingTest, DateOrderAndSeparatorFromTheConfiguration) {
  struct Case {
    std::string settings;
    std::string last;   // 20050131
    std::string fifth;  // 20050105
  };
  const Case cases[] = {
      {"", "31/01/2005", "05/01/2005"},
      {"date.order = dmy\n", "31/01/2005", "05/01/2005"},
      {"date.separator = /\n", "31/01/2005", "05/01/2005"},
      {"date.order = dmy\ndate.separator = /\n", "31/01/2005", "05/01/2005"},
      {"date.order = mdy\n", "", "01/05/2005"},
      {"date.order = mdy\ndate.separator = /\n", "", "01/05/2005"},
      {"date.order = ymd\n", "", ""},
      {"date.order = ymd\ndate.separator = /\n", "", ""},
      {"date.separator = -\n", "", ""},
      {"date.order = dmy\ndate.separator = .\n", "", ""},
      {"date.order = mdy\ndate.separator = -\n", "", ""},
      {"date.order = ymd\ndate.separator = .\n", "", ""},
  };
  cgi.db().exec("DELETE FROM imagenes WHERE declarante = 2;"
                "INSERT INTO imagenes VALUES (500, 2, 100, 'T', 1, 'n1', '20050105');"
                "INSERT INTO imagenes VALUES (501, 2, 100, 'T', 1, 'n2', '20050131');");
  for (const Case& c : cases) {
    configure(c.settings);
    std::string body = listing("d=20050101&h=20051231&c=20-2222-2");
    EXPECT_EQ(elements(body, "fechaIn"), (std::vector<std::string>{c.fifth, c.last})) << c.settings;
  }
}

TEST_F(DeclarantListingTest, OnlyDatesDependOnTheDateSettings) {
  configure("date.order = mdy\n");
  std::string body = listing("d=20050101&h=20051231&c=20-1111-1");
  std::string expected = kDeclarantOne2005;
  for (auto [from, to] : {std::pair<std::string, std::string>{"03/01/2005", "01/03/2005"},
                          {"04/01/2005", "01/04/2005"},
                          {"05/01/2005", "01/05/2005"},
                          {"06/01/2005", "01/06/2005"},
                          {"07/01/2005", "01/07/2005"},
                          {"08/01/2005", "01/08/2005"}}) {
    expected.replace(expected.find(from), from.size(), to);
  }
  EXPECT_EQ(body, expected);
}

TEST_F(DeclarantListingTest, ErrorsAnswerTheActionErrorPage) {
  ProcessResult decoding = cgi.get("c=20-1111-1&x=%zz", "/declarante");
  EXPECT_EQ(decoding.out, cgiAnswer("text/html",
                                    "<h1>Internal Application Error</h1>\r\n<p>Invalid URL encoded character (%zz) at "
                                    "position 3\r\n<p><hr width=\"100%\"><i>/declarante</i>",
                                    500));
  EXPECT_EQ(decoding.exitStatus, 0);

  // The client-name query fails only once there is an image to name.
  cgi.db().exec("DROP TABLE wsclientes;");
  EXPECT_EQ(listing("d=20070101&h=20071231&c=20-1111-1"), kNoImages);
  ProcessResult failed = cgi.get("d=20050101&h=20051231&c=20-1111-1", "/declarante");
  expectActionErrorPage(failed.out, "wsclientes", "/declarante");
  EXPECT_EQ(failed.out.find("<Imagen>"), std::string::npos);
}

TEST(DeclarantListingDisabledTest, DisabledActionLeavesTheXmlReportToAnswer) {
  CgiHarness cgi;
  cgi.db().exec(kBillingRows);
  const std::string query = "desde=20050101&hasta=20050131&c=20-1111-1&d=20050101&h=20050131";
  ProcessResult reference = cgi.get(query, "/xml");
  ASSERT_EQ(reference.out.rfind("Status: 200 OK\r\nContent-Type: text/xml\r\n", 0), 0u) << reference.out;
  EXPECT_EQ(xmlSchemaProblems(bodyOf(reference.out), kBillingReportSchema), "");
  EXPECT_EQ(cgi.get(query, "/declarante").out, reference.out);
  // Enabling the other action does not enable this one.
  cgi.writeConfig("connection = " + cgi.db().connectionSetting() + "\naction.text.enabled = true\n");
  EXPECT_EQ(cgi.get(query, "/declarante").out, reference.out);
  cgi.writeConfig("connection = " + cgi.db().connectionSetting() + "\naction.PorDeclarante.enabled = false\n");
  EXPECT_EQ(cgi.get(query, "/declarante").out, reference.out);
}

}  // namespace
}  // namespace facturacion::testing
