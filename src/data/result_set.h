// A query result held wholly in memory, column by column, with typed cells
// and the conversions by which a cell is read as integer, double or text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace facturacion {

// How a column's values are held: by the column's SQL type.
enum class ColumnKind { Integer, Float, Text };

class ResultSet {
 public:
  // Adds a column; rows are then appended cell by cell, left to right.
  void addColumn(std::string name, ColumnKind kind);

  std::size_t columnCount() const { return columns_.size(); }
  std::size_t rowCount() const { return rows_; }
  const std::string& columnName(std::size_t column) const { return columns_[column].name; }
  ColumnKind columnKind(std::size_t column) const { return columns_[column].kind; }

  // Gives the index of the first column named `name` ignoring letter case,
  // or -1 when none is.
  int findColumn(std::string_view name) const;

  // Cell appenders, one per column of the row in order; then endRow().
  void appendNull(std::size_t column);
  void appendInteger(std::size_t column, std::int64_t value);
  void appendFloat(std::size_t column, double value);
  // Text cells are built in pieces: appendTextPiece any number of times, then
  // endText. The pieces of one cell are joined.
  void appendTextPiece(std::size_t column, std::string_view piece);
  void endText(std::size_t column);
  void endRow() { ++rows_; }

  // Readers of one cell; NULL reads as 0 or the empty text. A text cell read
  // as a number throws EConvertError when it is not one.
  std::int32_t asInteger(std::size_t row, std::size_t column) const;
  double asFloat(std::size_t row, std::size_t column) const;
  std::string asString(std::size_t row, std::size_t column) const;
  bool isNull(std::size_t row, std::size_t column) const { return columns_[column].nulls[row]; }

  // The bytes of a text cell (empty for NULL); only for text columns.
  std::string_view textView(std::size_t row, std::size_t column) const;

  // Removes every column and row.
  void clear();
  // Removes the rows, keeping the columns.
  void clearRows();

 private:
  struct Column {
    std::string name;
    ColumnKind kind;
    std::vector<bool> nulls;
    std::vector<std::int64_t> integers;
    std::vector<double> floats;
    std::vector<std::size_t> textEnds;  // end offset of each row's text in `text`
    std::string text;
  };
  std::vector<Column> columns_;
  std::size_t rows_ = 0;
};

}  // namespace facturacion
