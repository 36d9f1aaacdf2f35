// A named query object on the connection: statement lines, and once opened
// the whole result in memory with a current row. Lets another query run its
// own statements while this one's rows are being read.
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

  const std::string& name() const { return name_; }

  // The query cycle: close, clear the lines, add lines, open.
  void close();
  void clearSql() { sql_.clear(); }
  void addSql(std::string_view line);
  // Runs the statement (the lines, each followed by CR LF) and fetches its
  // whole result. Throws EOleException with the driver's message.
  void open();

  // The statement text as sent by open().
  const std::string& sqlText() const { return sql_; }

  bool active() const { return active_; }
  // True when there is no current row (no rows, or past the last).
  bool eof() const { return row_ >= result_.rowCount(); }
  void next() { ++row_; }
  std::size_t recordCount() const { return result_.rowCount(); }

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
  void fetchAll(SQLHSTMT statement);

  std::string name_;
  OdbcConnection& connection_;
  std::unique_ptr<OdbcHandle> statement_;  // allocated at the first open
  std::string sql_;
  bool active_ = false;
  ResultSet result_;
  std::size_t row_ = 0;
};

}  // namespace facturacion
