// The plain-text billing report ("/text"), end to end: the built program as
// a CGI process on a real database through the ODBC driver, its answers
// compared byte for byte in both layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/billing_fixture.h"
#include "support/cgi_harness.h"

namespace facturacion::testing {
namespace {

// Both actions are switched on; the disabled test shows that enabling PorDeclarante alone leaves
// /text answered by the XML report.
constexpr const char* kEnabled = "action.text.enabled = true\naction.PorDeclarante.enabled = true\n";

// Each test gets a fresh harness seeded with kBillingRows. Tests that add rows use dates in 2008,
// 2009 or 2010, so their selections leave out the January 2005 rows.
class TextReportTest : public ::testing::Test {
 protected:
  // Runs before each test body, so a test's own INSERTs land on top of the shared rows.
  void SetUp() override { cgi.db().exec(kBillingRows); }

  // Runs the report for `query` and checks the answer is a normal
  // text/plain answer; gives the body.
  std::string report(const std::string& query) {
    ProcessResult result = cgi.get(query, "/text");
    // The exit status is 0 for every answer checked here, including the error page in
    // ErrorsAnswerTheActionErrorPage.
    EXPECT_EQ(result.exitStatus, 0);
    std::string body = bodyOf(result.out);
    // Comparing the full output with an answer rebuilt from the body checks the headers byte for
    // byte, not just the content type.
    EXPECT_EQ(result.out, cgiAnswer("text/plain", body)) << query << "\n" << result.out;
    return body;
  }

  CgiHarness cgi{kEnabled};
};

// The rows of kBillingRows selected for January 2005, read by client, date
// and image id: declarant 1 (companies 10 and 0), declarant 2 (companies
// 10 and 20), declarant 3 (not in wsdeclarantes; company 99 missing).
TEST_F(TextReportTest, ReadableLayoutWithSeveralDeclarantsAndCompanies) {
  // About 0.00432 per KB is implied by 2500.5 KB giving 10.80216. Declarant 1 then owes 2500.3 ×
  // 0.00432 = 10.801296, shown as 10.80, and declarant 3 owes 0.432, shown as 0.43. The grand
  // total 22.035456 rounds to 22.04, although the shown amounts add up to 22.03. Names are written
  // raw, "&" and "<" included.
  EXPECT_EQ(report("desde=20050101&hasta=20050131"),
            crlf({
                "Envio de Imagenes Molu",
                "Desde: 20050101 hasta:20050131",
                "",
                "id: 1 Despachante: Juan Perez Total KB:     2500.3 - Importe :      10.80 -          3  msg",
                "Empresa: Perez & Hijos Total KB:     2500.0 - Importe :      10.80",
                "Empresa: NO DEFINIDA Cliente: 103 Total KB:        0.3 - Importe :       0.00",
                "",
                "id: 2 Despachante: Ana & Luis <SA> Total KB:     2500.5 - Importe :      10.80 -          2  msg",
                "Empresa: Perez & Hijos Total KB:        0.5 - Importe :       0.00",
                "Empresa: Gomez SRL Total KB:     2500.0 - Importe :      10.80",
                "",
                "id: 3 Despachante: No esta en Base. Id: 3 Total KB:      100.0 - Importe :       0.43 -          1  msg",
                "Empresa: NO DEFINIDA Cliente: 104 Total KB:      100.0 - Importe :       0.43",
                "",
                "",
                "Total a facturar:     22.04",
            }));
}

TEST_F(TextReportTest, ReadableLayoutWithExchangeRate) {
  // The rate multiplies the unrounded amounts: 10.801296 × 3.1 = 33.484 gives 33.48, and 10.80216
  // × 3.1 = 33.487 gives 33.49. A 0.5 KB company goes from 0.00216 to 0.0067, shown as 0.01, and
  // the total is 22.035456 × 3.1 = 68.31.
  EXPECT_EQ(report("desde=20050101&hasta=20050131&TC=3.1"),
            crlf({
                "Envio de Imagenes Molu",
                "Desde: 20050101 hasta:20050131",
                "",
                "id: 1 Despachante: Juan Perez Total KB:     2500.3 - Importe :      33.48 -          3  msg",
                "Empresa: Perez & Hijos Total KB:     2500.0 - Importe :      33.48",
                "Empresa: NO DEFINIDA Cliente: 103 Total KB:        0.3 - Importe :       0.00",
                "",
                "id: 2 Despachante: Ana & Luis <SA> Total KB:     2500.5 - Importe :      33.49 -          2  msg",
                "Empresa: Perez & Hijos Total KB:        0.5 - Importe :       0.01",
                "Empresa: Gomez SRL Total KB:     2500.0 - Importe :      33.48",
                "",
                "id: 3 Despachante: No esta en Base. Id: 3 Total KB:      100.0 - Importe :       1.34 -          1  msg",
                "Empresa: NO DEFINIDA Cliente: 104 Total KB:      100.0 - Importe :       1.34",
                "",
                "",
                "Total a facturar:     68.31",
            }));
}

TEST_F(TextReportTest, SemicolonLayoutIsOneLinePerDeclarantAndCompany) {
  // One line per company, "company;KB;amount;declarant", with no declarant lines and one blank
  // line before the total instead of two.
  const std::string expected = crlf({
      "Envio de Imagenes Molu",
      "Desde: 20050101 hasta:20050131",
      "",
      "Perez & Hijos;    2500.0;     33.48;Juan Perez",
      "NO DEFINIDA Cliente: 103;       0.3;      0.00;Juan Perez",
      "Perez & Hijos;       0.5;      0.01;Ana & Luis <SA>",
      "Gomez SRL;    2500.0;     33.48;Ana & Luis <SA>",
      "NO DEFINIDA Cliente: 104;     100.0;      1.34;No esta en Base. Id: 3",
      "",
      "Total a facturar:     68.31",
  });
  // Every casing of "si" switches layout, also when encoded, as "%49" is "I".
  for (const char* res : {"si", "SI", "Si", "sI", "S%49"})
    EXPECT_EQ(report(std::string("desde=20050101&hasta=20050131&TC=3.1&RES=") + res), expected) << "RES=" << res;
  // The field name itself matches in lower case as well.
  EXPECT_EQ(report("desde=20050101&hasta=20050131&TC=3.1&res=si"), expected);
}

TEST_F(TextReportTest, AnyOtherSwitchValueGivesTheReadableLayout) {
  const std::string readable = report("desde=20050101&hasta=20050131");
  // Guards that the baseline really is the readable layout, or every comparison below would be
  // meaningless.
  ASSERT_NE(readable.find("  msg\r\n"), std::string::npos);
  // Only a value equal to "si" in some casing switches. "%20SI" carries a leading blank and
  // "S%C3%AD" an accented letter, so neither does.
  for (const char* res : {"", "NO", "SI+", "S", "SII", "yes", "1", "S%C3%AD", "%20SI"})
    EXPECT_EQ(report(std::string("desde=20050101&hasta=20050131&RES=") + res), readable) << "RES=" << res;
  // A field with no "=" is accepted and gives the readable layout.
  EXPECT_EQ(report("desde=20050101&hasta=20050131&RES"), readable);
}

TEST_F(TextReportTest, EmptySelectionIsFiveLinesInEitherLayout) {
  struct Case {
    std::string query;
    std::string desdeLine;
  };
  // Reversed bounds select nothing rather than being swapped, and absent bounds are echoed as
  // empty texts.
  const Case cases[] = {
      {"desde=20060101&hasta=20061231", "Desde: 20060101 hasta:20061231"},
      {"desde=20060101&hasta=20061231&RES=si", "Desde: 20060101 hasta:20061231"},
      {"desde=20060101&hasta=20061231&TC=3.1&cliente=1", "Desde: 20060101 hasta:20061231"},
      {"desde=20050131&hasta=20050101", "Desde: 20050131 hasta:20050101"},
      {"", "Desde:  hasta:"},
      {"RES=si", "Desde:  hasta:"},
      // Other declarants' images in range do not count for a filtered one.
      {"desde=20050101&hasta=20050131&cliente=7", "Desde: 20050101 hasta:20050131"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(report(c.query), crlf({"Envio de Imagenes Molu", c.desdeLine, "", "", "Total a facturar:      0.00"}))
        << c.query;
  }
}

// Each bound is checked for the echo and for the selection separately.
TEST_F(TextReportTest, DateBoundsAreEchoedAsGivenAndQuotedForTheSelection) {
  // The echo is the raw parameter text; the selection strips the quotes and
  // blanks around the bounds. 20050131 keeps the image of exactly that date
  // and drops the one of that day at noon.
  EXPECT_EQ(report("desde=%2220050131%22&hasta=+20050131+&RES=si"),
            crlf({
                "Envio de Imagenes Molu",
                "Desde: \"20050131\" hasta: 20050131 ",
                "",
                "Gomez SRL;    2500.0;     10.80;Ana & Luis <SA>",
                "",
                "Total a facturar:     10.80",
            }));
  // Apostrophes cannot end the literal: they are dropped, and what is left
  // is compared as one text (only the image of 20050131 lies between).
  EXPECT_EQ(report("desde=2005'0131&hasta=20050131'%20or%20'1'='1&RES=si"),
            crlf({
                "Envio de Imagenes Molu",
                "Desde: 2005'0131 hasta:20050131' or '1'='1",
                "",
                "Gomez SRL;    2500.0;     10.80;Ana & Luis <SA>",
                "",
                "Total a facturar:     10.80",
            }));
  // The plain-text echo keeps markup characters as they are.
  EXPECT_EQ(report("desde=%3C2005%26&hasta=2005%3E"),
            crlf({"Envio de Imagenes Molu", "Desde: <2005& hasta:2005>", "", "", "Total a facturar:      0.00"}));
  // The first of two fields of the same name counts.
  EXPECT_EQ(report("desde=20050131&hasta=20050131&RES=si&desde=20040101&HASTA=20061231"),
            report("desde=20050131&hasta=20050131&RES=si"));
}

TEST_F(TextReportTest, DeclarantFilterSelectsOneDeclarant) {
  EXPECT_EQ(report("desde=20050101&hasta=20050131&cliente=2"),
            crlf({
                "Envio de Imagenes Molu",
                "Desde: 20050101 hasta:20050131",
                "",
                "id: 2 Despachante: Ana & Luis <SA> Total KB:     2500.5 - Importe :      10.80 -          2  msg",
                "Empresa: Perez & Hijos Total KB:        0.5 - Importe :       0.00",
                "Empresa: Gomez SRL Total KB:     2500.0 - Importe :      10.80",
                "",
                "",
                "Total a facturar:     10.80",
            }));

  struct Case {
    const char* cliente;
    std::vector<int> declarants;
  };
  // Zero, a negative number, non-numeric text and 2147483648 leave the report unfiltered. 12 and
  // 2147483650 select no declarant. The other texts select the declarant listed, despite the
  // signs, blanks or letters around the digits.
  const Case cases[] = {
      {"", {1, 2, 3}},   {"0", {1, 2, 3}},    {"-3", {1, 2, 3}},  {"1", {1}},    {"3", {3}},
      {"+2", {2}},       {"%202", {2}},       {"2+", {2}},        {"$2", {2}},   {"0x3", {3}},
      {"2abc", {2}},     {"-2x", {2}},        {"3.0", {3}},       {"12", {}},    {"2147483648", {1, 2, 3}},
      {"2147483650", {}}, {"abc", {1, 2, 3}},
  };
  for (const Case& c : cases) {
    std::string body = report(std::string("desde=20050101&hasta=20050131&cliente=") + c.cliente);
    std::vector<int> found;
    // Every declarant line follows a line break, and stoi reads the id digits up to the blank
    // after them.
    for (std::size_t at = body.find("\r\nid: "); at != std::string::npos; at = body.find("\r\nid: ", at + 1))
      found.push_back(std::stoi(body.substr(at + 6)));
    EXPECT_EQ(found, c.declarants) << "cliente=" << c.cliente;
  }
}

TEST_F(TextReportTest, ExchangeRateConversions) {
  // Declarant 2 alone: 2500.5 KB, 10.80216 without a rate.
  struct Case {
    const char* tc;
    const char* importe;
  };
  // An empty, zero, negative or non-numeric rate leaves the rate-1 amount. "3,1" gives 10.80216 ×
  // 3 = 32.41, as if the comma ended the number. 1e6 gives an eleven-character amount, wider than
  // the ten columns.
  const Case cases[] = {
      {"", "     10.80"},    {"0", "     10.80"},    {"-2", "     10.80"}, {"abc", "     10.80"},
      {"1", "     10.80"},   {"2", "     21.60"},    {"3.1", "     33.49"}, {"3,1", "     32.41"},
      {"1e1", "    108.02"}, {"0.5+", "     54.01"}, {".5", "      5.40"}, {"1e5", "1080216.00"},
      {"1e6", "10802160.00"},
  };
  for (const Case& c : cases) {
    std::string body = report(std::string("desde=20050101&hasta=20050131&cliente=2&TC=") + c.tc);
    std::string declarantLine = std::string("id: 2 Despachante: Ana & Luis <SA> Total KB:     2500.5 - Importe : ") +
                                c.importe + " -          2  msg\r\n";
    EXPECT_NE(body.find(declarantLine), std::string::npos) << "TC=" << c.tc << "\n" << body;
    // With one declarant the grand total equals its amount, and it follows the two blank lines of
    // the readable layout.
    EXPECT_NE(body.find(std::string("\r\n\r\nTotal a facturar:") + c.importe + "\r\n"), std::string::npos)
        << "TC=" << c.tc << "\n" << body;
  }
}

TEST_F(TextReportTest, GrandTotalSumsTheUnroundedDeclarantAmounts) {
  // Each declarant's amount comes from its own total KB; the grand total
  // adds those amounts before any rounding, so it need not equal the sum of
  // the amounts shown. A ";" in a name is written as it is.
  cgi.db().exec(R"sql(
    INSERT INTO wsdeclarantes VALUES (11, 'Uno', 'D11');
    INSERT INTO wsdeclarantes VALUES (12, 'Dos', 'D12');
    INSERT INTO wsdeclarantes VALUES (13, 'Tres', 'D13');
    INSERT INTO wsdeclarantes VALUES (14, 'Cuatro', 'D14');
    INSERT INTO wsempresas VALUES (30, '30', 'Alfa');
    INSERT INTO wsempresas VALUES (31, '31', 'Beta;Gamma');
    INSERT INTO wsempcli VALUES (300, 30);
    INSERT INTO wsempcli VALUES (301, 31);
    INSERT INTO imagenes VALUES (80, 11, 300, 'FAC', 1, 'n80', '20080101');
    INSERT INTO imagenes VALUES (81, 12, 300, 'FAC', 1, 'n81', '20080102');
    INSERT INTO imagenes VALUES (82, 13, 300, 'FAC', 1, 'n82', '20080103');
    INSERT INTO imagenes VALUES (83, 14, 300, 'FAC', 1.25, 'n83', '20080104');
    INSERT INTO imagenes VALUES (84, 14, 301, 'FAC', 1.25, 'n84', '20080105');
  )sql");
  // Declarants 11 to 13 each owe 1 × 0.00432, shown as 0.00, and declarant 14 owes 2.5 × 0.00432 =
  // 0.0108, shown as 0.01. The total 0.02376 is shown as 0.02, not the 0.01 the shown amounts add
  // to. 1.25 KB is shown as 1.3.
  EXPECT_EQ(report("desde=20080101&hasta=20081231"),
            crlf({
                "Envio de Imagenes Molu",
                "Desde: 20080101 hasta:20081231",
                "",
                "id: 11 Despachante: Uno Total KB:        1.0 - Importe :       0.00 -          1  msg",
                "Empresa: Alfa Total KB:        1.0 - Importe :       0.00",
                "",
                "id: 12 Despachante: Dos Total KB:        1.0 - Importe :       0.00 -          1  msg",
                "Empresa: Alfa Total KB:        1.0 - Importe :       0.00",
                "",
                "id: 13 Despachante: Tres Total KB:        1.0 - Importe :       0.00 -          1  msg",
                "Empresa: Alfa Total KB:        1.0 - Importe :       0.00",
                "",
                "id: 14 Despachante: Cuatro Total KB:        2.5 - Importe :       0.01 -          2  msg",
                "Empresa: Alfa Total KB:        1.3 - Importe :       0.01",
                "Empresa: Beta;Gamma Total KB:        1.3 - Importe :       0.01",
                "",
                "",
                "Total a facturar:      0.02",
            }));
  // With rate 2, each 0.00864 shows as 0.01 and the total 0.04752 as 0.05. The ";" in "Beta;Gamma"
  // gives its line an extra field.
  EXPECT_EQ(report("desde=20080101&hasta=20081231&RES=si&TC=2"),
            crlf({
                "Envio de Imagenes Molu",
                "Desde: 20080101 hasta:20081231",
                "",
                "Alfa;       1.0;      0.01;Uno",
                "Alfa;       1.0;      0.01;Dos",
                "Alfa;       1.0;      0.01;Tres",
                "Alfa;       1.3;      0.01;Cuatro",
                "Beta;Gamma;       1.3;      0.01;Cuatro",
                "",
                "Total a facturar:      0.05",
            }));
}

TEST_F(TextReportTest, MissingAndNullReferenceData) {
  // 40: no wsdeclarantes row. 41: a row with a NULL name. Client 400 has no
  // company (company 0, here without a wsempresas row); clients 401 and 402
  // share the missing company 98, named after the client met first; client
  // 403 has a NULL link (company 0 again); client 404 is linked to two
  // companies, the first link counts; company 32 has a NULL name.
  cgi.db().exec(R"sql(
    INSERT INTO wsdeclarantes VALUES (41, NULL, 'D41');
    INSERT INTO wsempresas VALUES (32, '32', NULL);
    INSERT INTO wsempresas VALUES (33, '33', 'Delta');
    INSERT INTO wsempcli VALUES (401, 98);
    INSERT INTO wsempcli VALUES (402, 98);
    INSERT INTO wsempcli VALUES (403, NULL);
    INSERT INTO wsempcli VALUES (404, 33);
    INSERT INTO wsempcli VALUES (404, 32);
    INSERT INTO wsempcli VALUES (405, 32);
    INSERT INTO imagenes VALUES (90, 40, 400, 'FAC', 10, 'n90', '20090101');
    INSERT INTO imagenes VALUES (91, 40, 402, 'FAC', 20, 'n91', '20090102');
    INSERT INTO imagenes VALUES (92, 40, 401, 'FAC', 30, 'n92', '20090103');
    INSERT INTO imagenes VALUES (93, 41, 403, 'FAC', 40, 'n93', '20090104');
    INSERT INTO imagenes VALUES (94, 40, 403, 'FAC', 50, 'n94', '20090105');
    INSERT INTO imagenes VALUES (95, 41, 404, 'FAC', 60, 'n95', '20090106');
    INSERT INTO imagenes VALUES (96, 41, 405, NULL, NULL, NULL, '20090107');
  )sql");
  // Declarant 40's company 0 holds clients 400 and 403, for 10 + 50 = 60 KB. Company 98 holds
  // clients 401 and 402, for 30 + 20 = 50 KB, and takes client 401's name since rows are read by
  // client. Under declarant 41, company 0 is named after client 403, so each declarant names its
  // own companies. A NULL size counts as 0.0, and a NULL name leaves an empty text.
  EXPECT_EQ(report("desde=20090101&hasta=20091231"),
            crlf({
                "Envio de Imagenes Molu",
                "Desde: 20090101 hasta:20091231",
                "",
                "id: 40 Despachante: No esta en Base. Id: 40 Total KB:      110.0 - Importe :       0.48 -          4  msg",
                "Empresa: NO DEFINIDA Cliente: 400 Total KB:       60.0 - Importe :       0.26",
                "Empresa: NO DEFINIDA Cliente: 401 Total KB:       50.0 - Importe :       0.22",
                "",
                "id: 41 Despachante:  Total KB:      100.0 - Importe :       0.43 -          3  msg",
                "Empresa: NO DEFINIDA Cliente: 403 Total KB:       40.0 - Importe :       0.17",
                "Empresa: Delta Total KB:       60.0 - Importe :       0.26",
                "Empresa:  Total KB:        0.0 - Importe :       0.00",
                "",
                "",
                "Total a facturar:      0.91",
            }));
}

TEST_F(TextReportTest, DeclarantsComeInTheOrderOfTheirFirstRow) {
  // Rows are read by client, then date, then image id: declarant 22 (image
  // 70), 23 (image 73, same client and date), then 21. Clients 500 and 501
  // have no company: both fall into company 0, named after client 500,
  // whose row created it under declarant 21.
  cgi.db().exec(R"sql(
    INSERT INTO imagenes VALUES (70, 22, 500, 'FAC', 1, 'n70', '20100105');
    INSERT INTO imagenes VALUES (71, 21, 501, 'FAC', 4, 'n71', '20100101');
    INSERT INTO imagenes VALUES (72, 21, 500, 'FAC', 3, 'n72', '20100106');
    INSERT INTO imagenes VALUES (73, 23, 500, 'FAC', 2, 'n73', '20100105');
  )sql");
  // Declarant 21's 4 + 3 = 7 KB give 0.03024, shown as 0.03. The total (1 + 2 + 7) × 0.00432 =
  // 0.0432 is shown as 0.04.
  EXPECT_EQ(report("desde=20100101&hasta=20101231&RES=si"),
            crlf({
                "Envio de Imagenes Molu",
                "Desde: 20100101 hasta:20101231",
                "",
                "NO DEFINIDA Cliente: 500;       1.0;      0.00;No esta en Base. Id: 22",
                "NO DEFINIDA Cliente: 500;       2.0;      0.01;No esta en Base. Id: 23",
                "NO DEFINIDA Cliente: 500;       7.0;      0.03;No esta en Base. Id: 21",
                "",
                "Total a facturar:      0.04",
            }));
}

TEST_F(TextReportTest, CompanyZeroWithARowTakesItsName) {
  cgi.db().exec(R"sql(
    INSERT INTO wsempresas VALUES (0, '00', 'Sin Empresa');
  )sql");
  // The company 0 row's name replaces the "NO DEFINIDA Cliente: 103" text seen in the first test.
  EXPECT_EQ(report("desde=20050101&hasta=20050131&cliente=1&RES=si"),
            crlf({
                "Envio de Imagenes Molu",
                "Desde: 20050101 hasta:20050131",
                "",
                "Perez & Hijos;    2500.0;     10.80;Juan Perez",
                "Sin Empresa;       0.3;      0.00;Juan Perez",
                "",
                "Total a facturar:     10.80",
            }));
}

TEST_F(TextReportTest, ErrorsAnswerTheActionErrorPage) {
  ProcessResult decoding = cgi.get("desde=1&x=%zz", "/text");
  // A malformed escape gives the 500 error page naming the path, but the process still exits with
  // status 0.
  EXPECT_EQ(decoding.out, cgiAnswer("text/html",
                                    "<h1>Internal Application Error</h1>\r\n<p>Invalid URL encoded character (%zz) at "
                                    "position 3\r\n<p><hr width=\"100%\"><i>/text</i>",
                                    500));
  EXPECT_EQ(decoding.exitStatus, 0);

  // Without wsempcli the lookup fails after the query has run. The error page names the table, and
  // no report header is written before it.
  cgi.db().exec("DROP TABLE wsempcli;");
  ProcessResult lookup = cgi.get("desde=20050101&hasta=20050131", "/text");
  expectActionErrorPage(lookup.out, "wsempcli", "/text");
  EXPECT_EQ(lookup.out.find("Envio de Imagenes"), std::string::npos);
}

// Without action.text.enabled, /text gets exactly the /xml answer, which the billing schema
// accepts even with RES=si in the query.
TEST(TextReportDisabledTest, DisabledActionLeavesTheXmlReportToAnswer) {
  CgiHarness cgi;
  cgi.db().exec(kBillingRows);
  const std::string query = "desde=20050101&hasta=20050131&RES=si";
  ProcessResult reference = cgi.get(query, "/xml");
  ASSERT_EQ(reference.out.rfind("Status: 200 OK\r\nContent-Type: text/xml\r\n", 0), 0u) << reference.out;
  EXPECT_EQ(xmlSchemaProblems(bodyOf(reference.out), kBillingReportSchema), "");
  EXPECT_EQ(cgi.get(query, "/text").out, reference.out);
  // Enabling the other action does not enable this one.
  cgi.writeConfig("connection = " + cgi.db().connectionSetting() + "\naction.PorDeclarante.enabled = true\n");
  EXPECT_EQ(cgi.get(query, "/text").out, reference.out);
  // An explicit false also leaves /text answered by the XML report.
  cgi.writeConfig("connection = " + cgi.db().connectionSetting() + "\naction.text.enabled = false\n");
  EXPECT_EQ(cgi.get(query, "/text").out, reference.out);
}

}  // namespace
}  // namespace facturacion::testing
