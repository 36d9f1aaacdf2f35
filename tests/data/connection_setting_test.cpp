// The connection setting mapped onto an ODBC connection string.
#include <gtest/gtest.h>

#include "data/connection_setting.h"

namespace facturacion {
namespace {

TEST(ConnectionSettingTest, MapsOntoOdbc) {
  struct Case {
    std::string setting;
    std::string odbc;
    std::string password;
  };
  // The expected texts show the mapping: Data Source, User ID and Password become DSN, UID and
  // PWD, whatever their letter case. Provider and Persist Security Info are dropped, and only the
  // first of repeated keys is kept. Blanks are trimmed and parts without '=' are skipped. A braced
  // password keeps its doubled '}' in the text, but the password field gets "a;b}c". The braces
  // around a Driver value are removed.
  const Case cases[] = {
      {std::string(kDefaultConnectionSetting), "DSN=MOLU;UID=sysdba;PWD=;", ""},
      {"Provider=MSDASQL.1;Password=s3cr;Persist Security Info=True;User ID=sysdba;Data Source=MOLU",
       "DSN=MOLU;UID=sysdba;PWD=s3cr;", "s3cr"},
      {"Driver=SQLite3;Database=/tmp/a.db", "Driver=SQLite3;Database=/tmp/a.db;", ""},
      {"Data Source=MOLU;Password={a;b}}c};Port=5432", "DSN=MOLU;PWD={a;b}}c};Port=5432;", "a;b}c"},
      {"data source=X;user id=u;password=p;sslmode=require", "DSN=X;UID=u;PWD=p;sslmode=require;", "p"},
      {"Data Source=first;Data Source=second", "DSN=first;", ""},
      {" Data Source = X ; junk ; ;Server=h", "DSN=X;Server=h;", ""},
      {"", "", ""},
      {"Driver={PostgreSQL ANSI};Server=localhost", "Driver=PostgreSQL ANSI;Server=localhost;", ""},
  };
  for (const Case& c : cases) {
    OdbcConnectionString odbc = toOdbcConnectionString(c.setting);
    // "NoCreat=1;" is appended to every mapped text, so the empty setting maps to that alone.
    EXPECT_EQ(odbc.text, c.odbc + "NoCreat=1;") << c.setting;
    EXPECT_EQ(odbc.password, c.password) << c.setting;
  }
}

}  // namespace
}  // namespace facturacion
