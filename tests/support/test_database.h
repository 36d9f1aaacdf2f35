// A throw-away database with the program's schema, reached through the
// real ODBC driver, that tests fill with their own rows.
#pragma once

#include <memory>
#include <string>

#include "support/temp_dir.h"

namespace facturacion::testing {

class TestDatabase {
 public:
  virtual ~TestDatabase() = default;
  // The program's connection setting that reaches this database.
  virtual std::string connectionSetting() const = 0;
  // Runs SQL statements (separated by ";") against the database, outside
  // the program. Throws std::runtime_error when they fail.
  virtual void exec(const std::string& sql) = 0;
  // Name of the backend ("sqlite", "postgres").
  virtual std::string backend() const = 0;
};

// A SQLite file in `dir`, created from sql/schema.sql.
std::unique_ptr<TestDatabase> makeSqliteDatabase(const TempDir& dir);

// The backend named by FACTURACION_TEST_BACKEND (default sqlite), created
// from sql/schema.sql.
std::unique_ptr<TestDatabase> makeTestDatabase(const TempDir& dir);

// The text of sql/schema.sql.
std::string schemaSql();

}  // namespace facturacion::testing
