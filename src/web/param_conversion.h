// Conversions of request parameter texts to numbers and switches. They never
// fail: an invalid text yields the partial value the rules define.
#pragma once

#include <cstdint>
#include <string_view>

namespace facturacion {

// Reads `text` as a 32-bit integer (decimal, or hexadecimal after "$", "x",
// "0x"). Gives true when the whole text was a valid number; `value` is set
// either way (the partial value when invalid).
bool parseInteger(std::string_view text, std::int32_t& value);

// The integer value of `text`, valid or not.
std::int32_t toInteger(std::string_view text);

// Reads `text` as a double ("." as decimal point, optional exponent). Gives
// true when valid; `value` is set either way (the digits read so far, point
// left out, when invalid).
bool parseFloat(std::string_view text, double& value);

// The floating-point value of `text`, valid or not.
double toFloat(std::string_view text);

// True when `text` with a-z upper-cased equals "SI".
bool isSwitchOn(std::string_view text);

}  // namespace facturacion
