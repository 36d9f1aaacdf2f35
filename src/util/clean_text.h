// Cleans free database text for XML element content: escapes "&", drops
// angle brackets, line breaks, "?" and high bytes, folds Spanish letters.
#pragma once

#include <string>
#include <string_view>

namespace facturacion {

// Gives `text` cleaned, then cut to `maxLength` bytes when maxLength > 0.
// Never fails.
std::string cleanText(std::string_view text, int maxLength);

}  // namespace facturacion
