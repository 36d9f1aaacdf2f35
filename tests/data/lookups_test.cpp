// The five lookups: their statements, what a found row gives, and the
// fallback of each when no row exists.
#include <gtest/gtest.h>

#include "data/lookups.h"
#include "support/temp_dir.h"
#include "support/test_database.h"
#include "util/errors.h"

namespace facturacion {
namespace {

// Each test gets a new SQLite database in a temporary directory and an open connection. Lookups
// runs all its statements through the one query consDecla, so a test can read consDecla.sqlText()
// to see the last statement.
class LookupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = testing::makeSqliteDatabase(dir);
    // The rows cover each fallback: declarant 16 has NULL name and document, client 42 has two
    // company links, and client 43 has a NULL link.
    db->exec(R"sql(
      INSERT INTO wsdeclarantes VALUES (15, 'Juan', 'D15');
      INSERT INTO wsdeclarantes VALUES (16, NULL, NULL);
      INSERT INTO wsempcli VALUES (42, 7);
      INSERT INTO wsempcli VALUES (42, 8);
      INSERT INTO wsempcli VALUES (43, NULL);
      INSERT INTO wsempresas VALUES (7, 'E7', 'Siete SA');
      INSERT INTO wsclientes VALUES (42, 'Cliente 42');
    )sql");
    // The connection is opened only after the rows exist.
    connection.open(db->connectionSetting());
  }

  testing::TempDir dir;
  std::unique_ptr<testing::TestDatabase> db;
  OdbcConnection connection;
  // Members are built in declaration order, so connection must come before consDecla and consDecla
  // before lookups, because each is handed to the next.
  OdbcQuery consDecla{"consDecla", connection};
  Lookups lookups{consDecla};
};

TEST_F(LookupsTest, NombreDeclarante) {
  EXPECT_EQ(lookups.nombreDeclarante(15), "Juan");
  // The id is written into the statement as decimal text, and the statement ends with CRLF.
  EXPECT_EQ(consDecla.sqlText(), "select nombre from wsdeclarantes where id=15\r\n");
  // A NULL name gives an empty text. Only a missing row gives the "No esta en Base" text with the
  // id, including for a negative id.
  EXPECT_EQ(lookups.nombreDeclarante(16), "");
  EXPECT_EQ(lookups.nombreDeclarante(99), "No esta en Base. Id: 99");
  EXPECT_EQ(lookups.nombreDeclarante(-3), "No esta en Base. Id: -3");
  EXPECT_EQ(consDecla.sqlText(), "select nombre from wsdeclarantes where id=-3\r\n");
}

TEST_F(LookupsTest, EmpresaDeCliente) {
  EXPECT_EQ(lookups.empresaDeCliente(42), 7);  // first of two links
  // With two links for client 42 the first row returned, company 7, is taken.
  EXPECT_EQ(consDecla.sqlText(), "select idempresa from wsempcli where idcliente = 42\r\n");
  EXPECT_EQ(lookups.empresaDeCliente(43), 0);  // NULL link
  EXPECT_EQ(lookups.empresaDeCliente(44), 0);  // no link
}

TEST_F(LookupsTest, DatosEmpresa) {
  std::string documento = "antes", nombre = "antes";
  lookups.datosEmpresa(7, 42, documento, nombre);
  EXPECT_EQ(consDecla.sqlText(), "select documento, nombre from wsempresas where id=7\r\n");
  EXPECT_EQ(documento, "E7");
  EXPECT_EQ(nombre, "Siete SA");
  // With company 0 documento is not assigned, and nombre gets the fallback text built from the
  // client id 42.
  lookups.datosEmpresa(0, 42, documento, nombre);
  EXPECT_EQ(documento, "E7");  // left as it was
  EXPECT_EQ(nombre, "NO DEFINIDA Cliente: 42");
}

TEST_F(LookupsTest, NombreClienteAndDocumentoDeclarante) {
  std::string nombre = lookups.nombreCliente(42);
  EXPECT_EQ(nombre, "Cliente 42");
  EXPECT_EQ(consDecla.sqlText(), "select nombre from wsclientes where id=42\r\n");
  EXPECT_EQ(lookups.nombreCliente(41), "");
  EXPECT_EQ(lookups.documentoDeclarante(15), "D15");
  EXPECT_EQ(consDecla.sqlText(), "select nro_doc from wsdeclarantes where id=15\r\n");
  // A NULL document and a missing row both give an empty text; there is no fallback message here.
  EXPECT_EQ(lookups.documentoDeclarante(16), "");
  EXPECT_EQ(lookups.documentoDeclarante(17), "");
}

// Schema errors are not turned into fallbacks: a renamed column or a dropped table throws
// EOleException out of the lookup.
TEST_F(LookupsTest, MissingColumnAndTable) {
  db->exec("ALTER TABLE wsempresas RENAME COLUMN nombre TO razon;");
  std::string documento, nombre;
  EXPECT_THROW(lookups.datosEmpresa(7, 42, documento, nombre), EOleException);
  db->exec("DROP TABLE wsclientes;");
  EXPECT_THROW(lookups.nombreCliente(42), EOleException);
}

}  // namespace
}  // namespace facturacion
