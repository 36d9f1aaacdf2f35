/*
 * Holds a query result in memory column by column: each column keeps a null flag per cell, a value
 * vector for its kind, and, for text, one shared string with an end offset per cell. Rows are
 * written cell by cell through the appenders and counted by endRow. The readers convert between
 * kinds, and text read as a number must parse strictly or EConvertError is thrown.
 */
#include "data/result_set.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "util/errors.h"
#include "util/float_text.h"
#include "util/text_case.h"

namespace facturacion {
namespace {

// Accepts leading spaces, an optional sign, then digits that must run to the end of the text, so
// trailing spaces or an empty text throw.
std::int32_t textToInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  std::size_t digits = 0;
  // Digits stop being taken once the magnitude passes 2147483648, which keeps the int64 from
  // overflowing; leftover digits then fail the end check. Example: "-2147483648" is accepted,
  // while "2147483648" exceeds the positive limit and throws.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value <= 2147483648LL) {
    value = value * 10 + (text[i++] - '0');
    ++digits;
  }
  if (negative) value = -value;
  if (digits == 0 || i != text.size() || value > 2147483647LL || value < -2147483648LL)
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  return static_cast<std::int32_t>(value);
}

double textToFloat(std::string_view text) {
  // The copy gives strtod a NUL-terminated text; everything after the leading spaces must be
  // consumed and finite, so trailing spaces and overflowing values throw.
  std::string copy(text);
  const char* begin = copy.c_str();
  while (*begin == ' ') ++begin;
  char* end = nullptr;
  double value = *begin ? std::strtod(begin, &end) : 0;
  bool ok = *begin && end && *end == '\0' && std::isfinite(value);
  // strtod also reads hexadecimal, "inf" and "nan", which are no numbers here.
  for (const char* p = begin; ok && *p; ++p)
    if (!((*p >= '0' && *p <= '9') || *p == '.' || *p == '-' || *p == '+' || *p == 'e' || *p == 'E'))
      ok = false;
  if (!ok) throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  return value;
}

}  // namespace

void ResultSet::addColumn(std::string name, ColumnKind kind) {
  columns_.push_back(Column{std::move(name), kind, {}, {}, {}, {}, {}});
}

int ResultSet::findColumn(std::string_view name) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (equalsIgnoringCase(columns_[i].name, name)) return static_cast<int>(i);
  return -1;
}

void ResultSet::appendNull(std::size_t column) {
  Column& c = columns_[column];
  // A NULL still takes a slot in the kind's vector, so a row index points at the same cell in the
  // flags and in the values; a NULL text is an empty span.
  c.nulls.push_back(true);
  switch (c.kind) {
    case ColumnKind::Integer: c.integers.push_back(0); break;
    case ColumnKind::Float: c.floats.push_back(0); break;
    case ColumnKind::Text: c.textEnds.push_back(c.text.size()); break;
  }
}

void ResultSet::appendInteger(std::size_t column, std::int64_t value) {
  columns_[column].nulls.push_back(false);
  columns_[column].integers.push_back(value);
}

void ResultSet::appendFloat(std::size_t column, double value) {
  columns_[column].nulls.push_back(false);
  columns_[column].floats.push_back(value);
}

void ResultSet::appendTextPiece(std::size_t column, std::string_view piece) {
  // Only bytes are added here; the cell exists once endText records its null flag and end offset.
  columns_[column].text.append(piece);
}

void ResultSet::endText(std::size_t column) {
  columns_[column].nulls.push_back(false);
  columns_[column].textEnds.push_back(columns_[column].text.size());
}

std::string_view ResultSet::textView(std::size_t row, std::size_t column) const {
  const Column& c = columns_[column];
  // Each cell spans from the previous row's end to its own. Example: cells "ab", NULL, "c" give
  // text "abc" and ends {2,2,3}, so row 2 is begin 2, length 1, "c".
  std::size_t begin = row == 0 ? 0 : c.textEnds[row - 1];
  return std::string_view(c.text).substr(begin, c.textEnds[row] - begin);
}

std::int32_t ResultSet::asInteger(std::size_t row, std::size_t column) const {
  const Column& c = columns_[column];
  if (c.nulls[row]) return 0;
  switch (c.kind) {
    case ColumnKind::Integer: return static_cast<std::int32_t>(c.integers[row]);
    // llround rounds halves away from zero, so 2.5 reads as 3 and -2.5 as -3.
    case ColumnKind::Float: return static_cast<std::int32_t>(std::llround(c.floats[row]));
    case ColumnKind::Text: return textToInteger(textView(row, column));
  }
  return 0;
}

double ResultSet::asFloat(std::size_t row, std::size_t column) const {
  const Column& c = columns_[column];
  if (c.nulls[row]) return 0;
  switch (c.kind) {
    case ColumnKind::Integer: return static_cast<double>(c.integers[row]);
    case ColumnKind::Float: return c.floats[row];
    case ColumnKind::Text: return textToFloat(textView(row, column));
  }
  return 0;
}

std::string ResultSet::asString(std::size_t row, std::size_t column) const {
  const Column& c = columns_[column];
  if (c.nulls[row]) return {};
  switch (c.kind) {
    case ColumnKind::Integer: return std::to_string(c.integers[row]);
    case ColumnKind::Float: return generalFloatText(c.floats[row]);
    case ColumnKind::Text: return std::string(textView(row, column));
  }
  return {};
}

void ResultSet::clearRows() {
  for (Column& c : columns_) {
    c.nulls.clear();
    c.integers.clear();
    c.floats.clear();
    c.textEnds.clear();
    c.text.clear();
  }
  rows_ = 0;
}

void ResultSet::clear() {
  columns_.clear();
  rows_ = 0;
}

}  // namespace facturacion
