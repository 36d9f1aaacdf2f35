/*
 * Copies the text unchanged up to its first special character, then copies the rest byte by byte,
 * writing each special character as its reference.
 */
#include "util/markup_escape.h"

namespace facturacion {

std::string escapeMarkup(std::string_view text, bool quotes) {
  std::size_t special = text.find_first_of(quotes ? "&<>\"" : "&<>");
  if (special == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, special));
  out.reserve(text.size() + 16);
  for (std::size_t i = special; i < text.size(); ++i) {
    char c = text[i];
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (quotes) {
          out += "&quot;";
          break;
        }
        // Without quotes, a double quote falls through and is copied as it is.
        [[fallthrough]];
      default: out += c;
    }
  }
  return out;
}

}  // namespace facturacion
