// Quoted request texts stay inside their SQL literals even where the
// server would let a backslash escape the closing apostrophe
// (PostgreSQL with standard_conforming_strings off).
#include <gtest/gtest.h>

#include "e2e/billing_fixture.h"
#include "support/cgi_harness.h"

namespace facturacion::testing {
namespace {

TEST(StringLiteralTest, TrailingBackslashCannotEndALiteral) {
  CgiHarness cgi("action.text.enabled = true\naction.PorDeclarante.enabled = true\n");
  cgi.db().exec(kBillingRows);
  cgi.db().exec("CREATE TABLE probe (n INTEGER);");
  if (cgi.db().backend() == "postgres")
    cgi.db().exec(
        "DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET standard_conforming_strings = off', "
        "current_database()); END $$;");
  struct Case {
    std::string path;
    std::string query;
  };
  const Case cases[] = {
      {"/xml", "desde=x%5C&hasta=+or+1%3D1+--&detima=SI"},
      {"/xml", "desde=x%5C&hasta=%3B+INSERT+INTO+probe+VALUES+(43)%3B+select+id,declarante,cliente,tipo,tamano,"
               "numero,fechain+from+imagenes+--"},
      {"/text", "desde=x%5C&hasta=+or+1%3D1+--"},
      {"/declarante", "c=20-1111-1&d=x%5C&h=+or+i.id%3E0+--"},
      {"/declarante", "c=20-1111-1&d=x%5C&h=%3B+INSERT+INTO+probe+VALUES+(45)%3B+select+i.fechain+from+imagenes+i,"
                      "+wsdeclarantes+d+where+true+--"},
  };
  for (const Case& c : cases) {
    ProcessResult result = cgi.get(c.query, c.path);
    EXPECT_EQ(result.out.rfind("Status: 200 OK\r\n", 0), 0u) << c.path << "?" << c.query << "\n" << result.out;
    // "x\" sorts before every stored date and the rest is one literal:
    // nothing is selected.
    EXPECT_EQ(result.out.find("<Declarante>"), std::string::npos) << c.query;
    EXPECT_EQ(result.out.find("Despachante"), std::string::npos) << c.query;
    EXPECT_EQ(result.out.find("<Imagen>"), std::string::npos) << c.query;
  }
  // Nothing was written and everything is still there.
  EXPECT_EQ(cgi.db().query("SELECT count(*) FROM probe"), "0\n");
  EXPECT_EQ(cgi.db().query("SELECT count(*) FROM imagenes"), "8\n");
}

}  // namespace
}  // namespace facturacion::testing
