// A named query object on the connection: statement lines, and once opened
// its result, read row by row. Rows come from the driver in blocks, so a
// large result is never held whole; another query object may run its own
// statements while this one's rows are being read (when the driver allows
// several active statements per connection, which is checked; otherwise
// the whole result is fetched when the query opens).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/odbc_connection.h"
#include "data/result_set.h"

namespace facturacion {

class OdbcQuery {
 public:
  // `name` appears in the messages of missing-column errors.
  OdbcQuery(std::string name, OdbcConnection& connection);
  ~OdbcQuery();
  OdbcQuery(const OdbcQuery&) = delete;
  OdbcQuery& operator=(const OdbcQuery&) = delete;

  const std::string& name() const { return name_; }

  // The query cycle: close, clear the lines, add lines, open.
  void close();
  void clearSql() { sql_.clear(); }
  void addSql(std::string_view line);
  // Runs the statement (the lines, each followed by CR LF) and reads its
  // first rows. Throws EOleException with the driver's message.
  void open();

  // The statement text as sent by open().
  const std::string& sqlText() const { return sql_; }

  bool active() const { return active_; }
  // True when there is no current row (no rows, or past the last).
  bool eof() const { return row_ >= result_.rowCount(); }
  // Moves to the next row, fetching the next block when needed. Throws
  // EOleException when the driver fails on the way.
  void next();

  // Gives the index of the column `name` (first match, ignoring case).
  // Throws EDatabaseError "<query>: Field '<name>' not found" when absent.
  std::size_t fieldIndex(std::string_view name) const;

  // Readers of the current row, by column index or name; NULL gives 0 or
  // the empty text.
  std::int32_t asInteger(std::size_t column) const { return result_.asInteger(row_, column); }
  double asFloat(std::size_t column) const { return result_.asFloat(row_, column); }
  std::string asString(std::size_t column) const { return result_.asString(row_, column); }
  std::int32_t asInteger(std::string_view name) const { return asInteger(fieldIndex(name)); }
  double asFloat(std::string_view name) const { return asFloat(fieldIndex(name)); }
  std::string asString(std::string_view name) const { return asString(fieldIndex(name)); }

 private:
  // Fetches up to `rows` further rows into the result (all when 0); closes
  // the cursor once the driver has no more.
  void fetch(std::size_t rows);
  void closeCursor();

  std::string name_;
  OdbcConnection& connection_;
  std::unique_ptr<OdbcHandle> statement_;  // allocated at the first open
  std::string sql_;
  bool active_ = false;
  bool cursorOpen_ = false;
  ResultSet result_;  // the current block of rows
  std::size_t row_ = 0;
};

}  // namespace facturacion
