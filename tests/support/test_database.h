// A throw-away database with the program's schema, reached through the
// real ODBC driver, that tests fill with their own rows.
#pragma once

#include <memory>
#include <stdexcept>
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
  // Runs one query outside the program and gives its rows as the
  // database's command-line client prints them unaligned ("a|b" lines).
  virtual std::string query(const std::string& sql) = 0;
  // Runs SQL written in UTF-8; gives false when this database cannot take
  // text that Latin-1 cannot hold (only a UTF8 PostgreSQL database can).
  virtual bool execUnicode(const std::string&) { return false; }
  // Name of the backend ("sqlite", "postgres").
  virtual std::string backend() const = 0;
  // Everything the database holds as text, outside the program: every
  // table, index, view and sequence with its rows (and a sequence's current
  // value), as the backend's own dump tool writes it. Two dumps are equal
  // when nothing was written to the database in between.
  virtual std::string dump() { throw std::runtime_error("dump() is not available for " + backend()); }
};

// A SQLite file in `dir`, created from sql/schema.sql.
std::unique_ptr<TestDatabase> makeSqliteDatabase(const TempDir& dir);

// A database in `encoding` (UTF8, LATIN1) on the PostgreSQL test server
// (port FACTURACION_PG_PORT), created from sql/schema.sql.
std::unique_ptr<TestDatabase> makePostgresDatabase(const std::string& encoding);

// The backend named by FACTURACION_TEST_BACKEND: sqlite (the default),
// postgres (a UTF8 database) or postgres-latin1, optionally followed by
// "@locale" (see testLocale), created from sql/schema.sql.
std::unique_ptr<TestDatabase> makeTestDatabase(const TempDir& dir);

// The backend part of FACTURACION_TEST_BACKEND ("sqlite" when unset).
std::string testBackend();
// The locale the program runs under in end-to-end tests: the part of
// FACTURACION_TEST_BACKEND after "@" (empty: no locale at all).
std::string testLocale();

// The text of sql/schema.sql.
std::string schemaSql();

}  // namespace facturacion::testing
