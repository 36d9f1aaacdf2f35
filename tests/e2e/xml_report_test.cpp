// The XML billing report, end to end: the built program as a CGI process on
// a real database through the ODBC driver, its output compared byte for byte.
#include <gtest/gtest.h>

#include "e2e/billing_fixture.h"
#include "support/cgi_harness.h"

namespace facturacion::testing {
namespace {

class XmlReportTest : public ::testing::Test {
 protected:
  // Google Test builds a new fixture object for every test, so these rows are loaded again before
  // each test, and the rows a test adds itself sit on top of them.
  void SetUp() override { cgi.db().exec(kBillingRows); }

  // Runs the report for `query` and checks the answer is 200 text/xml and
  // valid against the report's schema; gives the body.
  std::string report(const std::string& query) {
    // The checks below use EXPECT rather than ASSERT, so the body is still returned when the
    // status or content type is wrong, and the caller's own comparison can show what came back.
    ProcessResult result = cgi.get(query);
    EXPECT_EQ(result.exitStatus, 0);
    std::string body = bodyOf(result.out);
    // Compares the whole process output with the answer the harness builds from the extracted
    // body, so any stray or different header line fails here.
    EXPECT_EQ(result.out, cgiAnswer("text/xml", body)) << result.out;
    // An empty string means the schema check found nothing to report.
    EXPECT_EQ(xmlSchemaProblems(body, kBillingReportSchema), "");
    return body;
  }

  CgiHarness cgi;
};

TEST_F(XmlReportTest, WholeDocumentWithImagesAndExchangeRate) {
  // Does the same checks as report() inline. With TC=3.1 every amount is the unconverted one times
  // 3.1: declarant 2's 10.80216 becomes 33.4867, shown as 33.49. Declarant 1's 10.80 (from 2500.3
  // KB) becomes 33.48. Sizes stay unconverted.
  ProcessResult result = cgi.get("desde=20050101&hasta=20050131&TC=3.1&detima=SI");
  std::string body = crlf({
      kXmlDeclaration,
      "<xml>",
      "<desde>20050101</desde>",
      "<hasta>20050131</hasta>",
      "<Imagenes>",
      "<Declarante>",
      "<IdDeclarante>1</IdDeclarante>",
      "<NombreDeclarante>Juan Perez</NombreDeclarante>",
      "<TotalTamano>    2500.3</TotalTamano>",
      "<Importe>     33.48</Importe>",
      "<Tamano>         3</Tamano>",
      "<Empresas>",
      "<Empresa>",
      "<id>10</id>",
      "<Nombre>Perez &amp; Hijos</Nombre>",
      "<Documento>30-10</Documento>",
      "<Tamano>    2500.0</Tamano>",
      "<Importe>     33.48</Importe>",
      "<Imagenes>",
      "<Imagen>",
      "<Id>         1</Id>",
      "<Usuario>Cliente Uno</Usuario>",
      "<Fecha>20050103093000</Fecha>",
      "<Tamano>    1000.0</Tamano>",
      "<Tipo>FAC</Tipo>",
      "<Numero>A-1</Numero>",
      "</Imagen>",
      "<Imagen>",
      "<Id>         2</Id>",
      "<Usuario>Cliente &lt;Dos&gt;</Usuario>",
      "<Fecha>20050104</Fecha>",
      "<Tamano>    1500.0</Tamano>",
      "<Tipo>REM</Tipo>",
      "<Numero>A&amp;2</Numero>",
      "</Imagen>",
      "</Imagenes>",
      "</Empresa>",
      "<Empresa>",
      "<id>0</id>",
      "<Nombre>NO DEFINIDA Cliente: 103</Nombre>",
      "<Documento>20-1111-1</Documento>",
      "<Tamano>       0.3</Tamano>",
      "<Importe>      0.00</Importe>",
      "<Imagenes>",
      "<Imagen>",
      "<Id>         3</Id>",
      "<Usuario>Cliente Cuatro</Usuario>",
      "<Fecha>20050105</Fecha>",
      "<Tamano>       0.3</Tamano>",
      "<Tipo>FAC</Tipo>",
      "<Numero>B3</Numero>",
      "</Imagen>",
      "</Imagenes>",
      "</Empresa>",
      "</Empresas>",
      "</Declarante>",
      "<Declarante>",
      "<IdDeclarante>2</IdDeclarante>",
      "<NombreDeclarante>Ana &amp; Luis &lt;SA&gt;</NombreDeclarante>",
      "<TotalTamano>    2500.5</TotalTamano>",
      "<Importe>     33.49</Importe>",
      "<Tamano>         2</Tamano>",
      "<Empresas>",
      "<Empresa>",
      "<id>10</id>",
      "<Nombre>Perez &amp; Hijos</Nombre>",
      "<Documento>30-10</Documento>",
      "<Tamano>       0.5</Tamano>",
      "<Importe>      0.01</Importe>",
      "<Imagenes>",
      "<Imagen>",
      "<Id>         4</Id>",
      "<Usuario>Cliente Uno</Usuario>",
      "<Fecha>20050110</Fecha>",
      "<Tamano>       0.5</Tamano>",
      "<Tipo>FAC</Tipo>",
      "<Numero>C4</Numero>",
      "</Imagen>",
      "</Imagenes>",
      "</Empresa>",
      "<Empresa>",
      "<id>20</id>",
      "<Nombre>Gomez SRL</Nombre>",
      "<Documento>30-20</Documento>",
      "<Tamano>    2500.0</Tamano>",
      "<Importe>     33.48</Importe>",
      "<Imagenes>",
      "<Imagen>",
      "<Id>         5</Id>",
      "<Usuario>Cliente Tres</Usuario>",
      "<Fecha>20050131</Fecha>",
      "<Tamano>    2500.0</Tamano>",
      "<Tipo>REM</Tipo>",
      "<Numero>D-5</Numero>",
      "</Imagen>",
      "</Imagenes>",
      "</Empresa>",
      "</Empresas>",
      "</Declarante>",
      "<Declarante>",
      "<IdDeclarante>3</IdDeclarante>",
      "<NombreDeclarante>No esta en Base. Id: 3</NombreDeclarante>",
      "<TotalTamano>     100.0</TotalTamano>",
      "<Importe>      1.34</Importe>",
      "<Tamano>         1</Tamano>",
      "<Empresas>",
      "<Empresa>",
      "<id>99</id>",
      "<Nombre>NO DEFINIDA Cliente: 104</Nombre>",
      "<Documento></Documento>",
      "<Tamano>     100.0</Tamano>",
      "<Importe>      1.34</Importe>",
      "<Imagenes>",
      "<Imagen>",
      "<Id>         7</Id>",
      "<Usuario></Usuario>",
      "<Fecha>20050115</Fecha>",
      "<Tamano>     100.0</Tamano>",
      "<Tipo>FAC</Tipo>",
      "<Numero>E-7</Numero>",
      "</Imagen>",
      "</Imagenes>",
      "</Empresa>",
      "</Empresas>",
      "</Declarante>",
      "</Imagenes>",
      "</xml>",
  });
  // The body fixes the formats: sizes right-aligned in ten characters with one decimal, amounts
  // with two, image ids in ten characters, and the declarant-level Tamano is the image count.
  // Names and references are XML-escaped, and missing declarants or companies get the fallback
  // texts.
  EXPECT_EQ(result.out, cgiAnswer("text/xml", body));
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(xmlSchemaProblems(body, kBillingReportSchema), "");
}

// Without detima no Imagen elements appear, and without TC the amounts are unconverted. Company
// 0's 0.3 KB and declarant 2's 0.5 KB under company 10 both round to 0.00.
TEST_F(XmlReportTest, SummaryWithoutImagesOrExchangeRate) {
  std::string body = report("desde=20050101&hasta=20050131");
  EXPECT_EQ(body, crlf({
                      kXmlDeclaration,
                      "<xml>",
                      "<desde>20050101</desde>",
                      "<hasta>20050131</hasta>",
                      "<Imagenes>",
                      "<Declarante>",
                      "<IdDeclarante>1</IdDeclarante>",
                      "<NombreDeclarante>Juan Perez</NombreDeclarante>",
                      "<TotalTamano>    2500.3</TotalTamano>",
                      "<Importe>     10.80</Importe>",
                      "<Tamano>         3</Tamano>",
                      "<Empresas>",
                      "<Empresa>",
                      "<id>10</id>",
                      "<Nombre>Perez &amp; Hijos</Nombre>",
                      "<Documento>30-10</Documento>",
                      "<Tamano>    2500.0</Tamano>",
                      "<Importe>     10.80</Importe>",
                      "</Empresa>",
                      "<Empresa>",
                      "<id>0</id>",
                      "<Nombre>NO DEFINIDA Cliente: 103</Nombre>",
                      "<Documento>20-1111-1</Documento>",
                      "<Tamano>       0.3</Tamano>",
                      "<Importe>      0.00</Importe>",
                      "</Empresa>",
                      "</Empresas>",
                      "</Declarante>",
                      "<Declarante>",
                      "<IdDeclarante>2</IdDeclarante>",
                      "<NombreDeclarante>Ana &amp; Luis &lt;SA&gt;</NombreDeclarante>",
                      "<TotalTamano>    2500.5</TotalTamano>",
                      "<Importe>     10.80</Importe>",
                      "<Tamano>         2</Tamano>",
                      "<Empresas>",
                      "<Empresa>",
                      "<id>10</id>",
                      "<Nombre>Perez &amp; Hijos</Nombre>",
                      "<Documento>30-10</Documento>",
                      "<Tamano>       0.5</Tamano>",
                      "<Importe>      0.00</Importe>",
                      "</Empresa>",
                      "<Empresa>",
                      "<id>20</id>",
                      "<Nombre>Gomez SRL</Nombre>",
                      "<Documento>30-20</Documento>",
                      "<Tamano>    2500.0</Tamano>",
                      "<Importe>     10.80</Importe>",
                      "</Empresa>",
                      "</Empresas>",
                      "</Declarante>",
                      "<Declarante>",
                      "<IdDeclarante>3</IdDeclarante>",
                      "<NombreDeclarante>No esta en Base. Id: 3</NombreDeclarante>",
                      "<TotalTamano>     100.0</TotalTamano>",
                      "<Importe>      0.43</Importe>",
                      "<Tamano>         1</Tamano>",
                      "<Empresas>",
                      "<Empresa>",
                      "<id>99</id>",
                      "<Nombre>NO DEFINIDA Cliente: 104</Nombre>",
                      "<Documento></Documento>",
                      "<Tamano>     100.0</Tamano>",
                      "<Importe>      0.43</Importe>",
                      "</Empresa>",
                      "</Empresas>",
                      "</Declarante>",
                      "</Imagenes>",
                      "</xml>",
                  }));
}

// Nothing matches a range in 2006, so only the fixed frame remains: declaration, root, both echoed
// bounds, and an empty Imagenes pair.
TEST_F(XmlReportTest, EmptySelectionIsSevenLines) {
  EXPECT_EQ(report("desde=20060101&hasta=20061231"),
            crlf({kXmlDeclaration, "<xml>", "<desde>20060101</desde>", "<hasta>20061231</hasta>", "<Imagenes>",
                  "</Imagenes>", "</xml>"}));
  // With no parameters at all the bounds are echoed as empty elements and the report is still
  // valid.
  EXPECT_EQ(report(""), crlf({kXmlDeclaration, "<xml>", "<desde></desde>", "<hasta></hasta>", "<Imagenes>",
                              "</Imagenes>", "</xml>"}));
}

TEST_F(XmlReportTest, DateBoundsAreEchoedEscapedAndCompareAsText) {
  // The upper bound 20050131 keeps the image of exactly that date and drops
  // the one of that day at noon; quotes and blanks around a bound go.
  std::string body = report("desde=%2220050131%22&hasta=+20050131+");
  // The echo keeps the bounds as received: %22 decoded to a quote and escaped as &quot;, and '+'
  // decoded to a blank. The filter itself uses them with quotes and blanks removed.
  EXPECT_NE(body.find("<desde>&quot;20050131&quot;</desde>\r\n<hasta> 20050131 </hasta>"), std::string::npos);
  // Only declarant 2's image of 20050131 (2500.0 KB) is inside. As text, "20050131120000" sorts
  // after "20050131", so the noon image falls outside the upper bound.
  EXPECT_NE(body.find("<TotalTamano>    2500.0</TotalTamano>"), std::string::npos);
  // Declarant 1's images all date before the 31st, so it must not appear at all.
  EXPECT_EQ(body.find("<IdDeclarante>1<"), std::string::npos);

  // %3C, %26 and %3E decode to '<', '&' and '>', which the echo must escape.
  body = report("desde=%3C2005%26&hasta=2005%3E");
  EXPECT_NE(body.find("<desde>&lt;2005&amp;</desde>\r\n<hasta>2005&gt;</hasta>"), std::string::npos);
}

TEST_F(XmlReportTest, DeclarantFilter) {
  // Each case pairs a cliente value with the declarant ids expected, in order, in the report for
  // January 2005.
  struct Case {
    const char* cliente;
    std::vector<int> declarants;
  };
  // Empty, zero and negative values select everyone. A leading sign, blank or '$' and trailing
  // text around 2 still select declarant 2. "12" names no declarant, so nothing is selected. The
  // two values past the int range give different expected results, and "0x3" and "3.0" both pick
  // 3.
  const Case cases[] = {
      {"", {1, 2, 3}},   {"0", {1, 2, 3}}, {"-3", {1, 2, 3}}, {"2", {2}},   {"+2", {2}}, {"%202", {2}},
      {"2+", {2}},       {"$2", {2}},      {"2abc", {2}},     {"12", {}},   {"-2x", {2}}, {"2147483648", {1, 2, 3}}, {"2147483650", {}},
      {"0x3", {3}},      {"3.0", {3}},
  };
  for (const Case& c : cases) {
    std::string body = report(std::string("desde=20050101&hasta=20050131&cliente=") + c.cliente);
    std::vector<int> found;
    // Collects every IdDeclarante in document order. Searching again from at + 1 moves past the
    // tag just found.
    for (std::size_t at = body.find("<IdDeclarante>"); at != std::string::npos;
         at = body.find("<IdDeclarante>", at + 1))
      found.push_back(std::stoi(body.substr(at + 14)));
    EXPECT_EQ(found, c.declarants) << "cliente=" << c.cliente;
  }
}

TEST_F(XmlReportTest, ExchangeRateConversions) {
  // Declarant 2 holds 2500.5 KB: 10.80216 without a rate.
  struct Case {
    const char* tc;
    const char* importe;
  };
  // Empty, zero, negative, non-numeric and 1 all leave 10.80216 shown as 10.80. "3,1" is expected
  // as a factor of 3 (32.406, shown 32.41), "1e1" as 10 (108.02) and ".5" as 0.5 (5.40).
  const Case cases[] = {
      {"", "     10.80"},   {"0", "     10.80"},   {"-2", "     10.80"}, {"abc", "     10.80"},
      {"1", "     10.80"},  {"2", "     21.60"},   {"3.1", "     33.49"}, {"3,1", "     32.41"},
      {"1e1", "    108.02"}, {"0.5+", "     54.01"}, {".5", "      5.40"},
  };
  for (const Case& c : cases) {
    // From 20050110 only declarant 2's two images fall in range under cliente=2, so the report
    // holds one declarant with Tamano 2.
    std::string body = report(std::string("desde=20050110&hasta=20050131&cliente=2&TC=") + c.tc);
    // Anchoring the amount to the following Tamano of 2 picks the declarant's own Importe, not one
    // of its companies'.
    EXPECT_NE(body.find(std::string("<Importe>") + c.importe + "</Importe>\r\n<Tamano>         2</Tamano>"),
              std::string::npos)
        << "TC=" << c.tc << "\n"
        << body;
    // The exchange rate must change amounts only, never sizes.
    EXPECT_NE(body.find("<TotalTamano>    2500.5</TotalTamano>"), std::string::npos) << "TC=" << c.tc;
  }
}

TEST_F(XmlReportTest, ImageDetailSwitch) {
  // The value SI turns image detail on whatever its letter case.
  for (const char* on : {"SI", "si", "Si", "sI"}) {
    std::string body = report(std::string("desde=20050101&hasta=20050131&detima=") + on);
    EXPECT_NE(body.find("<Imagen>"), std::string::npos) << on;
  }
  // Anything other than SI leaves detail off. That includes "SI+", which decodes to "SI " with a
  // blank, and a UTF-8 accented form.
  for (const char* off : {"", "NO", "SI+", "1", "yes", "S%C3%AD"}) {
    std::string body = report(std::string("desde=20050101&hasta=20050131&detima=") + off);
    EXPECT_EQ(body.find("<Imagen>"), std::string::npos) << off;
  }
  // The parameter name itself is matched regardless of case.
  std::string upperName = report("desde=20050101&hasta=20050131&DETIMA=SI");
  EXPECT_NE(upperName.find("<Imagen>"), std::string::npos);
}

TEST_F(XmlReportTest, NullsAndOddReferenceRows) {
  // Dated 2007, so these rows stay outside every other test's range. Declarant 5 has two rows, one
  // with a NULL name, and image 50 has NULL size, type and number.
  cgi.db().exec(R"sql(
    INSERT INTO wsdeclarantes VALUES (5, NULL, NULL);
    INSERT INTO wsdeclarantes VALUES (5, 'Segundo', 'X');
    INSERT INTO wsempcli VALUES (105, NULL);
    INSERT INTO wsempresas VALUES (0, NULL, 'Sin Empresa');
    INSERT INTO wsclientes VALUES (105, NULL);
    INSERT INTO imagenes VALUES (50, 5, 105, NULL, NULL, NULL, '20070101');
    INSERT INTO imagenes VALUES (51, 5, 105, 'X&Y', 1.25, 'N<1>?', '20070102');
  )sql");
  // Image 50's NULL size is printed as 0.0 and its NULL type and number as empty. Image 51's 1.25
  // KB shows as 1.3 both per image and in the totals. 'N<1>?' is expected back as N1, and both
  // users are empty because client 105's name is NULL.
  std::string body = report("desde=20070101&hasta=20070131&detima=si");
  // A name of NULL is an empty name, not the fallback of a missing row; a
  // NULL company link is company 0, whose row here exists with a NULL
  // document, so the declarant's (NULL) document is asked for every row.
  EXPECT_EQ(body, crlf({
                      kXmlDeclaration, "<xml>", "<desde>20070101</desde>", "<hasta>20070131</hasta>", "<Imagenes>",
                      "<Declarante>", "<IdDeclarante>5</IdDeclarante>", "<NombreDeclarante></NombreDeclarante>",
                      "<TotalTamano>       1.3</TotalTamano>", "<Importe>      0.01</Importe>",
                      "<Tamano>         2</Tamano>", "<Empresas>", "<Empresa>", "<id>0</id>",
                      "<Nombre>Sin Empresa</Nombre>", "<Documento></Documento>", "<Tamano>       1.3</Tamano>",
                      "<Importe>      0.01</Importe>", "<Imagenes>", "<Imagen>", "<Id>        50</Id>",
                      "<Usuario></Usuario>", "<Fecha>20070101</Fecha>", "<Tamano>       0.0</Tamano>",
                      "<Tipo></Tipo>", "<Numero></Numero>", "</Imagen>", "<Imagen>", "<Id>        51</Id>",
                      "<Usuario></Usuario>", "<Fecha>20070102</Fecha>", "<Tamano>       1.3</Tamano>",
                      "<Tipo>X&amp;Y</Tipo>", "<Numero>N1</Numero>", "</Imagen>", "</Imagenes>", "</Empresa>",
                      "</Empresas>", "</Declarante>", "</Imagenes>", "</xml>",
                  }));
}

// Company 10 carries images of declarants 1 and 2. Grouping is by declarant first, so it must
// appear once under each and not be merged into one entry.
TEST_F(XmlReportTest, SameCompanyUnderTwoDeclarantsIsTwoEntries) {
  std::string body = report("desde=20050101&hasta=20050131&detima=si");
  std::size_t first = body.find("<id>10</id>");
  ASSERT_NE(first, std::string::npos);
  std::size_t second = body.find("<id>10</id>", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(body.find("</Declarante>", first), std::string::npos);
  // The first declarant's element must close before the second entry for company 10 begins.
  EXPECT_LT(body.find("</Declarante>", first), second);
}

}  // namespace
}  // namespace facturacion::testing
