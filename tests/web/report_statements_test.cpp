// The statements the report actions send, run in process on a real SQLite
// database so that the query objects can be inspected afterwards.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "support/temp_dir.h"
#include "support/test_database.h"
#include "web/web_module.h"

namespace facturacion {
namespace {

class ReportStatementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Members are built in declaration order and destroyed in reverse, so `dir` exists before the
    // database is made in it and outlives `db`.
    db = testing::makeSqliteDatabase(dir);
    // Seeds one declarant (id 7, document 'D7'), one image of declarant 7 for client 100 dated
    // 20050110, and client 100.
    db->exec(R"sql(
      INSERT INTO wsdeclarantes VALUES (7, 'Siete', 'D7');
      INSERT INTO imagenes VALUES (1, 7, 100, 'FAC', 10, 'N1', '20050110');
      INSERT INTO wsclientes VALUES (100, 'Cien');
    )sql");
    settings.connection = db->connectionSetting();
    // The /text and /declarante tests depend on these two actions being switched on.
    settings.textEnabled = true;
    settings.porDeclaranteEnabled = true;
  }

  // Runs `path` with `query` through a fresh module and gives it.
  std::unique_ptr<TWebModule1> run(const std::string& path, const std::string& query) {
    // Each call builds a new module from the same settings, so query objects from an earlier run
    // never leak into the next.
    auto module = std::make_unique<TWebModule1>(settings);
    module->WebModuleCreate();
    // The fake CGI environment answers only PATH_INFO and QUERY_STRING and gives an empty string
    // for every other name.
    auto env = [&](const std::string& name) {
      if (name == "PATH_INFO") return path;
      if (name == "QUERY_STRING") return query;
      return std::string();
    };
    // The request body comes from /dev/null, so it is always empty.
    int in = open("/dev/null", O_RDONLY);
    CgiRequest request(env, in);
    close(in);
    // `out` is a fixture member, so output from successive runs within one test collects in the
    // same sink.
    CgiResponse response("", out);
    EXPECT_TRUE(module->dispatch(request, response));
    return module;
  }

  testing::TempDir dir;
  std::unique_ptr<testing::TestDatabase> db;
  Settings settings;
  StringOutputSink out;
};

TEST_F(ReportStatementsTest, XmlReportSelection) {
  // Tests quote stripping: desde carries a quote and hasta carries %22-encoded quotes, yet the SQL
  // shows plain '20050101' and '20050131'. cliente=7 adds the declarante=7 line.
  auto module = run("/xml", "desde=2005'0101&hasta=%2220050131%22&cliente=7");
  EXPECT_EQ(module->cons.sqlText(),
            "select id,declarante,cliente,tipo,tamano,numero,fechain from imagenes \r\n"
            "where fechain >= '20050101'\r\n"
            "and fechain <= '20050131'\r\n"
            "and declarante=7\r\n"
            "order by cliente,fechain,id\r\n");
  EXPECT_EQ(module->precioKB, 0.00432);
  // Counts the single seeded declarant.
  EXPECT_EQ(module->declarantes.count(), 1);
  // With a negative cliente, the declarante condition is left out, and the values x and y pass
  // through into the date bounds.
  module = run("/xml", "desde=x&hasta=y&cliente=-7");
  EXPECT_EQ(module->cons.sqlText(),
            "select id,declarante,cliente,tipo,tamano,numero,fechain from imagenes \r\n"
            "where fechain >= 'x'\r\n"
            "and fechain <= 'y'\r\n"
            "order by cliente,fechain,id\r\n");
}

TEST_F(ReportStatementsTest, TextReportSelection) {
  // The same filter as /xml, with a different line layout in the statement.
  auto module = run("/text", "desde=20050101&hasta=20050131&cliente=7");
  EXPECT_EQ(module->cons.sqlText(),
            "select id,declarante,cliente,tipo,tamano,numero,fechain from imagenes where \r\n"
            "fechain>='20050101' and \r\n"
            "fechain<='20050131'\r\n"
            "and declarante=7\r\n"
            "order by cliente,fechain,id\r\n");
}

TEST_F(ReportStatementsTest, DeclarantListingStatements) {
  // Here the parameters are d, h and c, and c is a document number. 'D7' selects the declarant
  // row, whose id 7 then filters the images. Their client 100 is then looked up, quoted as '100'.
  auto module = run("/declarante", "d=20050101&h=20050131&c=D7");
  EXPECT_EQ(module->consDecla.sqlText(), "select * from wsdeclarantes where nro_doc ='D7'\r\n");
  EXPECT_EQ(module->cons.sqlText(),
            "select i.id, i.cliente, i.tipo, i.tamano, i.numero, i.fechain, d.nombre\r\n"
            "from imagenes i, wsdeclarantes d \r\n"
            "where i.declarante = d.id and\r\n"
            "i.fechain>='20050101' and \r\n"
            "i.fechain<='20050131'\r\n"
            "and d.id=7\r\n"
            "order by i.fechain\r\n");
  EXPECT_EQ(module->consClie.sqlText(), "select nombre from wsclientes where id ='100'\r\n");
}

}  // namespace
}  // namespace facturacion
