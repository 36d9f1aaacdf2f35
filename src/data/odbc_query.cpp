/*
 * Runs one statement per open and serves its rows block by block through ResultSet. open executes
 * the lines and records each column's name and kind. It then fetches a first block, or every row
 * when only one active statement is allowed. next walks the block and refetches once it runs out.
 * Every error path closes the cursor before rethrowing.
 */
#include "data/odbc_query.h"

#include <algorithm>
#include <vector>

#include "util/errors.h"

namespace facturacion {
namespace {

// Decimal and numeric columns are read as doubles; every type not listed, dates included, is read
// as text.
ColumnKind kindOfSqlType(SQLSMALLINT type) {
  switch (type) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_BIT:
      return ColumnKind::Integer;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      return ColumnKind::Float;
    default:
      return ColumnKind::Text;
  }
}

// Rows fetched from the driver at a time.
constexpr std::size_t kBlockRows = 4096;

}  // namespace

OdbcQuery::OdbcQuery(std::string name, OdbcConnection& connection)
    : name_(std::move(name)), connection_(connection) {}

OdbcQuery::~OdbcQuery() { closeCursor(); }

void OdbcQuery::closeCursor() {
  // Only the pending rows are discarded; the statement handle is kept for the next open.
  if (cursorOpen_) SQLFreeStmt(statement_->get(), SQL_CLOSE);
  cursorOpen_ = false;
}

void OdbcQuery::close() {
  closeCursor();
  active_ = false;
  result_.clear();
  row_ = 0;
}

void OdbcQuery::addSql(std::string_view line) {
  sql_.append(line);
  sql_.append("\r\n");
}

void OdbcQuery::open() {
  close();
  // The statement handle is allocated once and reused by later opens.
  if (!statement_) statement_ = std::make_unique<OdbcHandle>(SQL_HANDLE_STMT, connection_.handle());
  SQLHSTMT statement = statement_->get();
  cursorOpen_ = true;  // closed again on every path that ends the result
  try {
    statement_->check(SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(sql_.data()),
                                    static_cast<SQLINTEGER>(sql_.size())),
                      "SQLExecDirect");
    SQLSMALLINT columnCount = 0;
    statement_->check(SQLNumResultCols(statement, &columnCount), "SQLNumResultCols");
    for (SQLUSMALLINT c = 1; c <= columnCount; ++c) {
      SQLCHAR name[256];
      SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
      SQLULEN size = 0;
      statement_->check(
          SQLDescribeCol(statement, c, name, sizeof name, &nameLength, &type, &size, &decimals, &nullable),
          "SQLDescribeCol");
      // nameLength is the full name length, which can exceed the 255 characters that fit, so it is
      // clamped.
      std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(nameLength), sizeof name - 1);
      result_.addColumn(std::string(reinterpret_cast<char*>(name), length), kindOfSqlType(type));
    }
    // A statement without columns, such as an update, leaves the result empty, so eof() is true at
    // once. With one active statement allowed, fetch(0) drains every row so the connection is free
    // for other queries.
    if (columnCount <= 0) closeCursor();
    else fetch(connection_.concurrentStatements() ? kBlockRows : 0);
  } catch (...) {
    closeCursor();
    throw;
  }
  active_ = true;
}

void OdbcQuery::next() {
  ++row_;
  // Within the block only row_ moves. Past its end, a closed cursor leaves row_ past the end so
  // eof() holds; otherwise the block is replaced, so with 4096-row blocks row_ 4096 becomes row 0
  // of the next block.
  if (row_ < result_.rowCount() || !cursorOpen_) return;
  result_.clearRows();
  row_ = 0;
  try {
    fetch(kBlockRows);
  } catch (...) {
    closeCursor();
    throw;
  }
}

void OdbcQuery::fetch(std::size_t rows) {
  SQLHSTMT statement = statement_->get();
  const std::size_t columnCount = result_.columnCount();
  std::vector<char> buffer(4096);
  // A rows value of 0 means no limit; the loop then ends only at SQL_NO_DATA or an error.
  for (std::size_t fetched = 0; rows == 0 || fetched < rows; ++fetched) {
    SQLRETURN rc = SQLFetch(statement);
    if (rc == SQL_NO_DATA) {
      closeCursor();
      return;
    }
    statement_->check(rc, "SQLFetch");
    for (std::size_t column = 0; column < columnCount; ++column) {
      const SQLUSMALLINT c = static_cast<SQLUSMALLINT>(column + 1);
      SQLLEN indicator = 0;
      switch (result_.columnKind(column)) {
        case ColumnKind::Integer: {
          SQLBIGINT value = 0;
          statement_->check(SQLGetData(statement, c, SQL_C_SBIGINT, &value, 0, &indicator), "SQLGetData");
          if (indicator == SQL_NULL_DATA) result_.appendNull(column);
          else result_.appendInteger(column, value);
          break;
        }
        case ColumnKind::Float: {
          double value = 0;
          statement_->check(SQLGetData(statement, c, SQL_C_DOUBLE, &value, 0, &indicator), "SQLGetData");
          if (indicator == SQL_NULL_DATA) result_.appendNull(column);
          else result_.appendFloat(column, value);
          break;
        }
        case ColumnKind::Text: {
          bool isNull = false;
          for (;;) {
            SQLRETURN got = SQLGetData(statement, c, SQL_C_CHAR, buffer.data(),
                                       static_cast<SQLLEN>(buffer.size()), &indicator);
            // SQL_NO_DATA here means earlier calls read the whole column; the pieces so far form
            // the text.
            if (got == SQL_NO_DATA) break;
            statement_->check(got, "SQLGetData");
            if (indicator == SQL_NULL_DATA) {
              isNull = true;
              break;
            }
            // A piece fills the buffer but its terminating NUL when more follows.
            bool more = got == SQL_SUCCESS_WITH_INFO &&
                        (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(buffer.size()));
            // Each later call's indicator is the remaining length, so a 10000-byte text arrives as
            // pieces of 4095, 4095 and 1810 bytes.
            std::size_t piece = more ? buffer.size() - 1 : static_cast<std::size_t>(indicator);
            result_.appendTextPiece(column, std::string_view(buffer.data(), piece));
            if (!more) break;
          }
          // An empty value arrives as one piece of length 0 and ends as the empty text, unlike
          // NULL.
          if (isNull) result_.appendNull(column);
          else result_.endText(column);
          break;
        }
      }
    }
    result_.endRow();
  }
}

std::size_t OdbcQuery::fieldIndex(std::string_view name) const {
  int index = result_.findColumn(name);
  // findColumn gives a negative index when no column matches.
  if (index < 0) throw EDatabaseError(name_ + ": Field '" + std::string(name) + "' not found");
  return static_cast<std::size_t>(index);
}

}  // namespace facturacion
