#include "web/query_fields.h"

#include "util/errors.h"

namespace facturacion {

namespace {

bool isFieldBreak(char c) { return c == '&' || c == '\r' || c == '\n'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Decodes `field` and appends it to `fields` unless the field is empty.
void addField(std::vector<std::string>& fields, std::string_view field) {
  if (!field.empty()) fields.push_back(decodeQueryField(field));
}

}  // namespace

std::vector<std::string> splitQueryFields(std::string_view queryText) {
  std::vector<std::string> fields;
  const std::size_t n = queryText.size();
  std::size_t pos = 0;
  while (pos < n) {
    while (pos < n && (queryText[pos] == '\r' || queryText[pos] == '\n')) ++pos;
    if (pos >= n) break;

    if (queryText[pos] == '"') {
      // A field that opens with a quote is the quoted run without its quotes;
      // the next field starts right after the closing quote.
      const std::size_t close = queryText.find('"', pos + 1);
      if (close == std::string_view::npos) {
        addField(fields, queryText.substr(pos + 1));
        break;
      }
      addField(fields, queryText.substr(pos + 1, close - pos - 1));
      pos = close + 1;
      continue;
    }

    const std::size_t start = pos;
    std::size_t next = n;  // where the next field starts
    std::size_t end = n;   // one past the field's last character
    for (std::size_t i = start; i < n; ++i) {
      const char c = queryText[i];
      if (isFieldBreak(c)) {
        end = i;
        next = i + 1;
        break;
      }
      if (c == '"') {
        // A quoted run inside a field keeps both quotes and ends the field;
        // the character after the closing quote is taken as the separator,
        // whatever it is.
        const std::size_t close = queryText.find('"', i + 1);
        if (close == std::string_view::npos) break;  // runs to the end
        end = close + 1;
        next = close + 2 < n ? close + 2 : n;
        break;
      }
    }
    addField(fields, queryText.substr(start, end - start));
    pos = next;
  }
  return fields;
}

std::string decodeQueryField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  const std::size_t n = field.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = field[i];
    if (c == '+') {
      out.push_back(' ');
      continue;
    }
    if (c != '%') {
      out.push_back(c);
      continue;
    }
    if (i + 1 < n && field[i + 1] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    const std::string position = std::to_string(i + 1);
    if (i + 2 >= n) {
      throw EDecodeError("Error decoding URL style (%XX) encoded string at position " +
                         position);
    }
    const int high = hexValue(field[i + 1]);
    const int low = hexValue(field[i + 2]);
    if (high < 0 || low < 0) {
      throw EDecodeError("Invalid URL encoded character (" +
                         std::string(field.substr(i, 3)) + ") at position " + position);
    }
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

}  // namespace facturacion
