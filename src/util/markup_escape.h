// Escaping of text for XML and HTML content.
#pragma once

#include <string>
#include <string_view>

namespace facturacion {

// Gives `text` with "&", "<" and ">" written as character references; with
// `quotes` also the double quote. Never fails.
std::string escapeMarkup(std::string_view text, bool quotes = false);

}  // namespace facturacion
