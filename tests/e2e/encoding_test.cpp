// Text bytes: Latin-1 names reach the documents as the same Latin-1 bytes
// on every backend, whatever the database's encoding and the locale the
// program runs under.
#include <gtest/gtest.h>

#include "support/cgi_harness.h"

namespace facturacion::testing {
namespace {

TEST(EncodingTest, Latin1NamesPassThroughUnchanged) {
  CgiHarness cgi("action.text.enabled = true\naction.PorDeclarante.enabled = true\n");
  // Literals are split after hex escapes ("\xD1" "and") because a hex escape would otherwise take
  // the following hex digits ('a', 'C') as part of the byte.
  cgi.db().exec(
      "INSERT INTO wsdeclarantes VALUES (1, 'Jos\xE9 Mu\xF1oz', 'D1');\n"
      "INSERT INTO wsempcli VALUES (100, 10);\n"
      "INSERT INTO wsempresas VALUES (10, 'E10', '\xD1" "and\xFA & C\xED" "a');\n"
      "INSERT INTO wsclientes VALUES (100, '\xC1lvaro Pe\xF1" "a');\n"
      "INSERT INTO imagenes VALUES (1, 1, 100, 'Fact\xFAra', 1.5, 'N\xBA 1', '20050110');\n");
  std::string xml = bodyOf(cgi.get("desde=2005&hasta=2006&detima=SI").out);
  EXPECT_NE(xml.find("<NombreDeclarante>Jos\xE9 Mu\xF1oz</NombreDeclarante>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Nombre>\xD1" "and\xFA &amp; C\xED" "a</Nombre>"), std::string::npos);
  EXPECT_NE(xml.find("<Usuario>\xC1lvaro Pe\xF1" "a</Usuario>"), std::string::npos);
  EXPECT_NE(xml.find("<Tipo>Fact\xFAra</Tipo>"), std::string::npos);
  // The XML report drops the high byte 0xBA from the number, while the listing keeps it (see the
  // <numero> check below).
  EXPECT_NE(xml.find("<Numero>N 1</Numero>"), std::string::npos);  // cleaned: high byte dropped
  EXPECT_EQ(xmlSchemaProblems(xml, kBillingReportSchema), "");

  std::string text = bodyOf(cgi.get("desde=2005&hasta=2006", "/text").out);
  // The text report shows the declarant's name as the same Latin-1 bytes.
  EXPECT_NE(text.find("Despachante: Jos\xE9 Mu\xF1oz Total KB:"), std::string::npos) << text;

  std::string listing = bodyOf(cgi.get("d=2005&h=2006&c=D1", "/declarante").out);
  EXPECT_NE(listing.find("<enviadaPor>\xC1lvaro Pe\xF1" "a</enviadaPor>"), std::string::npos) << listing;
  EXPECT_NE(listing.find("<numero>N\xBA 1</numero>"), std::string::npos);
  EXPECT_EQ(xmlSchemaProblems(listing, kDeclarantListingSchema), "");
}

// Text with no Latin-1 byte must fail the whole report with the 500 page rather than send altered
// text.
TEST(EncodingTest, TextLatin1CannotHoldFailsTheReportOnPostgres) {
  CgiHarness cgi;
  // U+20AC (euro sign) and U+0142 (l with stroke) have no Latin-1 byte.
  if (!cgi.db().execUnicode("INSERT INTO wsdeclarantes VALUES (1, 'Cobro \u20AC \u0142', 'D1');\n"
                            "INSERT INTO imagenes VALUES (1, 1, 100, 'FAC', 1.5, 'N1', '20050110');\n"))
    GTEST_SKIP() << "only a UTF8 PostgreSQL database holds such text";
  ProcessResult result = cgi.get("desde=2005&hasta=2006");
  EXPECT_EQ(result.out.rfind("Status: 500 Internal Server Error\r\n", 0), 0u) << result.out;
  // The database's complaint reaches the page HTML-escaped, hence &quot; around LATIN1.
  EXPECT_NE(result.out.find("has no equivalent in encoding &quot;LATIN1&quot;"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("<xml>"), std::string::npos);
}

}  // namespace
}  // namespace facturacion::testing
