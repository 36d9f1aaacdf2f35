#include "util/sql_quote.h"

namespace facturacion {

std::string sqlQuote(std::string_view text, bool spaceQuotes, bool trimBlanks) {
  // Backquotes and apostrophes go first, so that nothing that follows can
  // bring an apostrophe back into the literal.
  std::string body;
  body.reserve(text.size());
  for (char c : text) {
    if (c == '`' || c == '\'') continue;
    body.push_back(spaceQuotes && c == '"' ? ' ' : c);
  }

  std::string_view kept = body;
  if (trimBlanks) {
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    std::size_t first = 0;
    std::size_t last = kept.size();
    while (first < last && isBlank(kept[first])) ++first;
    while (last > first && isBlank(kept[last - 1])) --last;
    // A text of blanks only keeps its blanks rather than becoming empty.
    if (first < last) kept = kept.substr(first, last - first);
  }

  std::string literal;
  literal.reserve(kept.size() + 2);
  literal.push_back('\'');
  literal.append(kept);
  literal.push_back('\'');
  return literal;
}

}  // namespace facturacion
