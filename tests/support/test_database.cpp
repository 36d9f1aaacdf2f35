/*
 * Builds the test database picked by FACTURACION_TEST_BACKEND: a SQLite file in the test's
 * temporary directory, or a new PostgreSQL database cloned from a template, both driven through
 * their command-line clients by runShell. The variable reads name or name@locale; testBackend
 * gives the part before @, testLocale the part after. Each TestDatabase gives the connection
 * setting for the program's configuration and runs SQL, queries returning the client's text, and
 * dumps its whole content for comparing two states.
 */
#include "support/test_database.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "support/process.h"

namespace facturacion::testing {
namespace {

class SqliteDatabase : public TestDatabase {
 public:
  // SQLite gets the schema at construction; the PostgreSQL databases get it from their template
  // instead.
  explicit SqliteDatabase(const TempDir& dir) : file_(dir.file("test.db")) { exec(schemaSql()); }
  std::string connectionSetting() const override { return "Driver=SQLite3;Database=" + file_; }
  // -bail stops at the first failing statement, so sqlite3 exits non-zero and runShell throws.
  void exec(const std::string& sql) override {
    // The file is thrown away after the test: no need to wait for the disk.
    runShell("sqlite3 -bail -cmd 'PRAGMA synchronous=OFF' " + quoteShell(file_), sql);
  }
  // The appended ";" lets callers pass a statement without its terminator.
  std::string query(const std::string& sql) override {
    return runShell("sqlite3 -bail " + quoteShell(file_), sql + ";\n");
  }
  std::string backend() const override { return "sqlite"; }
  std::string dump() override { return runShell("sqlite3 -bail " + quoteShell(file_) + " .dump"); }

 private:
  std::string file_;
};

// A database of its own on the throw-away PostgreSQL server whose port is
// FACTURACION_PG_PORT (see scripts/pg-cluster), dropped at the end. The
// rows are written in Latin-1 (PGCLIENTENCODING), whatever the database's
// own encoding.
class PostgresDatabase : public TestDatabase {
 public:
  PostgresDatabase(const std::string& port, const std::string& encoding) : port_(port) {
    // Process id, a per-process counter and a random part keep names apart between tests of one
    // process and between parallel processes, e.g. t1234_2_40517. Being letters, digits and
    // underscores, the name needs no quoting in SQL.
    static int counter = 0;
    std::ostringstream name;
    name << 't' << getpid() << '_' << ++counter << '_' << std::random_device{}() % 100000;
    name_ = name.str();
    // scripts/pg-cluster leaves a template database with the schema for
    // each encoding.
    std::string lower = encoding == "UTF8" ? "utf8" : "latin1";
    psql("postgres", "CREATE DATABASE " + name_ + " TEMPLATE facturacion_" + lower + ";");
    unicode_ = encoding == "UTF8";
  }
  // Errors are swallowed because a throwing destructor would end the program; WITH (FORCE) drops
  // the database even with sessions still open.
  ~PostgresDatabase() override {
    try {
      psql("postgres", "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE);");
    } catch (...) {
    }
  }
  std::string connectionSetting() const override {
    return "Driver=PostgreSQL ANSI;Server=127.0.0.1;Port=" + port_ + ";Database=" + name_ + ";Username=postgres";
  }
  void exec(const std::string& sql) override { psql(name_, sql); }
  // -A and -t give unaligned rows with no header or footer, fields joined by |, for simple
  // comparison.
  std::string query(const std::string& sql) override {
    return runShell("PGCLIENTENCODING=LATIN1 psql -X -q -A -t -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " + port_ +
                        " -U postgres -d " + name_ + " -f -",
                    sql + ";\n");
  }
  // Only a UTF8 database takes this; false tells the caller the statement was not run.
  bool execUnicode(const std::string& sql) override {
    if (!unicode_) return false;
    psql(name_, sql, "UTF8");
    return true;
  }
  std::string backend() const override { return "postgres"; }
  std::string dump() override {
    // UTF-8 holds whatever either database encoding stores. pg_dump 15.14
    // and later put a random key in its \restrict and \unrestrict lines:
    // they are left out so that two dumps of the same content are equal.
    std::string text = runShell("pg_dump --encoding=UTF8 --no-owner --no-privileges -h 127.0.0.1 -p " + port_ +
                                " -U postgres -d " + name_);
    std::string kept;
    std::size_t start = 0;
    // Filters line by line, keeping each kept line's newline; a last line without one is kept as
    // is.
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      end = end == std::string::npos ? text.size() : end + 1;
      std::string_view line(text.data() + start, end - start);
      if (line.rfind("\\restrict ", 0) != 0 && line.rfind("\\unrestrict ", 0) != 0) kept.append(line);
      start = end;
    }
    return kept;
  }
  const std::string& name() const { return name_; }

 private:
  // -X ignores any psqlrc and ON_ERROR_STOP makes a failing statement exit non-zero so runShell
  // throws; -f - reads the SQL from standard input.
  void psql(const std::string& database, const std::string& sql, const std::string& encoding = "LATIN1") const {
    runShell("PGCLIENTENCODING=" + encoding + " psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " + port_ +
                 " -U postgres -d " + database + " -f -",
             sql);
  }

  std::string port_;
  std::string name_;
  bool unicode_ = false;
};

std::string postgresPort() {
  const char* port = std::getenv("FACTURACION_PG_PORT");
  // An empty value counts as unset.
  if (!port || !*port)
    throw std::runtime_error(
        "FACTURACION_PG_PORT is not set: start a server with scripts/pg-cluster (scripts/test does)");
  return port;
}

}  // namespace

std::unique_ptr<TestDatabase> makePostgresDatabase(const std::string& encoding) {
  return std::make_unique<PostgresDatabase>(postgresPort(), encoding);
}

std::string schemaSql() {
  std::ifstream in(std::string(FACTURACION_SOURCE_DIR) + "/sql/schema.sql", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // An empty file is reported the same as a missing one.
  if (text.str().empty()) throw std::runtime_error("sql/schema.sql not found");
  return text.str();
}

std::unique_ptr<TestDatabase> makeSqliteDatabase(const TempDir& dir) {
  return std::make_unique<SqliteDatabase>(dir);
}

std::string testBackend() {
  const char* backend = std::getenv("FACTURACION_TEST_BACKEND");
  std::string name = backend && *backend ? backend : "sqlite";
  return name.substr(0, name.find('@'));
}

std::string testLocale() {
  const char* backend = std::getenv("FACTURACION_TEST_BACKEND");
  std::string name = backend ? backend : "";
  std::size_t at = name.find('@');
  // No @ gives the empty text; for the example above it is "de_DE.UTF-8".
  return at == std::string::npos ? std::string() : name.substr(at + 1);
}

std::unique_ptr<TestDatabase> makeTestDatabase(const TempDir& dir) {
  std::string name = testBackend();
  if (name == "sqlite") return makeSqliteDatabase(dir);
  // Plain "postgres" means a UTF8 database.
  if (name == "postgres") return makePostgresDatabase("UTF8");
  if (name == "postgres-latin1") return makePostgresDatabase("LATIN1");
  throw std::runtime_error("unknown FACTURACION_TEST_BACKEND " + name);
}

}  // namespace facturacion::testing
