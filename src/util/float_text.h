// The general text form of a floating-point value, as a double column reads
// when asked for text.
#pragma once

#include <string>

namespace facturacion {

// Gives `value` with at most 15 significant digits, no trailing zeros, no
// point for a whole value, "." as decimal point; exponent form ("1.5E20",
// "1E-7") only for very large or very small magnitudes. Never fails.
std::string generalFloatText(double value);

}  // namespace facturacion
