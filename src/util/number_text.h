// Fixed-width number texts of the billing reports: right-aligned, "." as the
// decimal point whatever the locale, halves rounded away from zero.
#pragma once

#include <cstdint>
#include <string>

namespace facturacion {

// Gives `value` with `decimals` decimals, padded with spaces on the left to
// `width` characters (never cut). Values of 2^120 and more take exponent
// form; NaN and infinities give "Nan", "+Inf", "-Inf". Never fails.
std::string fixedText(double value, int width, int decimals);

// Gives the decimal text of `value`, padded with spaces on the left to
// `width` characters (never cut). Never fails.
std::string intText(std::int32_t value, int width);

}  // namespace facturacion
