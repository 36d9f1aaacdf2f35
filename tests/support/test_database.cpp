#include "support/test_database.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/process.h"

namespace facturacion::testing {
namespace {

std::string quoteShell(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

class SqliteDatabase : public TestDatabase {
 public:
  explicit SqliteDatabase(const TempDir& dir) : file_(dir.file("test.db")) { exec(schemaSql()); }
  std::string connectionSetting() const override { return "Driver=SQLite3;Database=" + file_; }
  void exec(const std::string& sql) override {
    runShell("sqlite3 -bail " + quoteShell(file_), sql);
  }
  std::string backend() const override { return "sqlite"; }

 private:
  std::string file_;
};

}  // namespace

std::string schemaSql() {
  std::ifstream in(std::string(FACTURACION_SOURCE_DIR) + "/sql/schema.sql", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (text.str().empty()) throw std::runtime_error("sql/schema.sql not found");
  return text.str();
}

std::unique_ptr<TestDatabase> makeSqliteDatabase(const TempDir& dir) {
  return std::make_unique<SqliteDatabase>(dir);
}

std::unique_ptr<TestDatabase> makeTestDatabase(const TempDir& dir) {
  const char* backend = std::getenv("FACTURACION_TEST_BACKEND");
  std::string name = backend ? backend : "sqlite";
  if (name == "sqlite") return makeSqliteDatabase(dir);
  throw std::runtime_error("unknown FACTURACION_TEST_BACKEND " + name);
}

}  // namespace facturacion::testing
