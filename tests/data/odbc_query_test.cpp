// The query cycle on a real database through the ODBC driver manager:
// statement text, whole results in memory, reading by column name, NULLs,
// value conversions and the two error kinds.
#include <gtest/gtest.h>

#include "data/odbc_connection.h"
#include "data/odbc_query.h"
#include "support/temp_dir.h"
#include "support/test_database.h"
#include "util/errors.h"

namespace facturacion {
namespace {

using testing::TempDir;

// Each test gets a new SQLite table. Its rows include a raw-byte text to be read back unchanged,
// an all-NULL row, an empty text, the text '42' for numeric conversion, and 1.5e20 for exponent
// formatting.
class OdbcQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = testing::makeSqliteDatabase(dir);
    db->exec(R"sql(
      CREATE TABLE valores (n INTEGER, x DOUBLE PRECISION, t VARCHAR(40), Mixto INTEGER);
      INSERT INTO valores VALUES (1, 2500, 'uno', 7);
      INSERT INTO valores VALUES (-2, 0.5, CAST(X'64E973' AS TEXT), NULL);
      INSERT INTO valores VALUES (NULL, NULL, NULL, NULL);
      INSERT INTO valores VALUES (3, 12.25, '', 0);
      INSERT INTO valores VALUES (4, 0.1, 'largo', 0);
      INSERT INTO valores VALUES (5, 1.5e20, '42', 0);
    )sql");
    connection.open(db->connectionSetting());
  }

  TempDir dir;
  std::unique_ptr<testing::TestDatabase> db;
  OdbcConnection connection;
};

TEST_F(OdbcQueryTest, StatementLinesAreJoinedWithCrLfAfterEach) {
  OdbcQuery q("cons", connection);
  q.addSql("select n");
  q.addSql("from valores");
  q.addSql("order by n");
  // addSql puts CRLF after every line, the last one included, and sqlText is readable before open.
  EXPECT_EQ(q.sqlText(), "select n\r\nfrom valores\r\norder by n\r\n");
  q.open();
  int rows = 0;
  for (; !q.eof(); q.next()) ++rows;
  EXPECT_EQ(rows, 6);
  // clearSql empties the text entirely, with no CRLF left behind.
  q.clearSql();
  EXPECT_EQ(q.sqlText(), "");
}

// The select names columns in lower case while the reads use other cases, so field lookup must
// ignore letter case. NULL reads as 0 for numbers and "" for text.
TEST_F(OdbcQueryTest, ReadsRowsByNameIgnoringCaseWithNullsAsZeroOrEmpty) {
  OdbcQuery q("cons", connection);
  q.addSql("select n, x, t, mixto from valores order by rowid");
  q.open();
  struct Row {
    int n;
    double x;
    std::string t;
    std::string nText;
    std::string xText;
    int mixto;
  };
  // The nText and xText columns show numbers read as text: 2500 gives "2500" with no decimals,
  // 1.5e20 gives "1.5E20" with a capital E, and NULL gives "".
  const Row expected[] = {
      {1, 2500, "uno", "1", "2500", 7},
      {-2, 0.5, "d\xE9s", "-2", "0.5", 0},
      {0, 0, "", "", "", 0},
      {3, 12.25, "", "3", "12.25", 0},
      {4, 0.1, "largo", "4", "0.1", 0},
      {5, 1.5e20, "42", "5", "1.5E20", 0},
  };
  for (const Row& row : expected) {
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.asInteger("N"), row.n);
    EXPECT_EQ(q.asFloat("x"), row.x);
    EXPECT_EQ(q.asString("T"), row.t);
    EXPECT_EQ(q.asString("n"), row.nText);
    EXPECT_EQ(q.asString("X"), row.xText);
    EXPECT_EQ(q.asInteger("MIXTO"), row.mixto);
    q.next();
  }
  EXPECT_TRUE(q.eof());
}

// A text column read as a number converts when its text is numeric ('42' gives 42 and 42.0) and
// throws EConvertError otherwise ('uno').
TEST_F(OdbcQueryTest, TextReadAsNumberConvertsOrFails) {
  OdbcQuery q("cons", connection);
  q.addSql("select t from valores where n = 5");
  q.open();
  EXPECT_EQ(q.asInteger("t"), 42);
  EXPECT_EQ(q.asFloat("t"), 42.0);
  // A query is reused by close, then clearSql, then addSql, then open.
  q.close();
  q.clearSql();
  q.addSql("select t from valores where n = 1");
  q.open();
  EXPECT_THROW(q.asInteger("t"), EConvertError);
  EXPECT_THROW(q.asFloat("t"), EConvertError);
}

TEST_F(OdbcQueryTest, EmptyResultIsEofAtOnce) {
  OdbcQuery q("consDecla", connection);
  q.addSql("select n from valores where n = 99");
  q.open();
  // With no rows, eof is already true right after open, so no field should be read.
  EXPECT_TRUE(q.eof());
}

TEST_F(OdbcQueryTest, MissingColumnNamesTheQuery) {
  OdbcQuery q("consDecla", connection);
  q.addSql("select n from valores");
  q.open();
  try {
    q.asString("nombre");
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    // The message begins with the query's name, so two queries on one connection can be told
    // apart.
    EXPECT_STREQ(e.what(), "consDecla: Field 'nombre' not found");
    EXPECT_STREQ(e.kind(), "EDatabaseError");
  }
}

TEST_F(OdbcQueryTest, FailingStatementCarriesTheDriverMessage) {
  OdbcQuery q("cons", connection);
  q.addSql("select nada from ninguna");
  try {
    q.open();
    FAIL() << "no error";
  } catch (const EOleException& e) {
    EXPECT_NE(std::string(e.what()).find("ninguna"), std::string::npos) << e.what();
  }
  // When open fails the query stays inactive.
  EXPECT_FALSE(q.active());
}

// The lookup is closed, refilled and reopened on the same connection for each row while cons is
// still being read.
TEST_F(OdbcQueryTest, AnotherQueryRunsWhileRowsAreBeingRead) {
  OdbcQuery cons("cons", connection);
  OdbcQuery lookup("consDecla", connection);
  cons.addSql("select n from valores where n > 0 order by n");
  cons.open();
  std::vector<std::string> seen;
  while (!cons.eof()) {
    lookup.close();
    lookup.clearSql();
    lookup.addSql("select t from valores where n=" + std::to_string(cons.asInteger("n")));
    lookup.open();
    seen.push_back(lookup.asString("t"));
    cons.next();
  }
  // With n > 0 the rows are 1, 3, 4 and 5 (-2 and NULL are left out), and row 3 holds an empty
  // text. That gives "uno", "", "largo", "42".
  EXPECT_EQ(seen, (std::vector<std::string>{"uno", "", "largo", "42"}));
}

// 10000 rows are generated by a recursive CTE, and a lookup runs every 997th row. Cons must still
// yield every row, in order and intact.
TEST_F(OdbcQueryTest, ResultsLargerThanOneBlockArriveWholeBesideOtherQueries) {
  db->exec(R"sql(
    CREATE TABLE muchas (n INTEGER, t VARCHAR(20));
    WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 10000)
    INSERT INTO muchas SELECT n, 'fila ' || n FROM s;
  )sql");
  OdbcQuery cons("cons", connection);
  OdbcQuery lookup("consDecla", connection);
  cons.addSql("select n, t from muchas order by n");
  cons.open();
  long long sum = 0;
  int rows = 0;
  for (; !cons.eof(); cons.next()) {
    ++rows;
    sum += cons.asInteger("n");
    ASSERT_EQ(cons.asString("t"), "fila " + std::to_string(rows));
    if (rows % 997 == 0) {
      lookup.close();
      lookup.clearSql();
      lookup.addSql("select t from muchas where n=" + std::to_string(rows));
      lookup.open();
      ASSERT_EQ(lookup.asString("t"), "fila " + std::to_string(rows));
    }
  }
  EXPECT_EQ(rows, 10000);
  // 1 + 2 + ... + 10000 = 10000 * 10001 / 2 = 50005000.
  EXPECT_EQ(sum, 10000LL * 10001 / 2);
  // The query can run again once read, and be closed half way.
  cons.open();
  // Reopening restarts at the first row.
  EXPECT_EQ(cons.asInteger("n"), 1);
  cons.close();
  // Closing before the end makes eof true.
  EXPECT_TRUE(cons.eof());
}

TEST_F(OdbcQueryTest, LongTextsArriveWhole) {
  // The first and last characters differ from the rest, so losing text at either end of the 10000
  // would show.
  std::string longText(10000, 'a');
  longText[0] = 'b';
  longText[9999] = 'z';
  db->exec("INSERT INTO valores VALUES (77, 0, '" + longText + "', 0);");
  OdbcQuery q("cons", connection);
  q.addSql("select t from valores where n = 77");
  q.open();
  EXPECT_EQ(q.asString("t"), longText);
}

// An unknown data source fails in open with the driver manager's message. The password from the
// setting must not appear in that message, and the connection stays unconnected.
TEST(OdbcConnectionTest, UnknownDataSourceFailsWithTheDriverMessageAndNoPassword) {
  OdbcConnection connection;
  try {
    connection.open("Provider=MSDASQL.1;Password=Secreto99;User ID=sysdba;Data Source=NoSuchSource");
    FAIL() << "connected";
  } catch (const EOleException& e) {
    EXPECT_NE(std::string(e.what()).find("Data source name not found"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("Secreto99"), std::string::npos);
  }
  EXPECT_FALSE(connection.connected());
}

}  // namespace
}  // namespace facturacion
