// Turns an outside text into one complete SQL string literal.
#pragma once

#include <string>
#include <string_view>

namespace facturacion {

// Gives `text` between apostrophes after removing every backquote and
// apostrophe, turning double quotes into spaces (spaceQuotes) and stripping
// leading and trailing bytes <= 0x20 unless that leaves nothing
// (trimBlanks). The result never holds an apostrophe inside. Never fails.
std::string sqlQuote(std::string_view text, bool spaceQuotes, bool trimBlanks);

}  // namespace facturacion
