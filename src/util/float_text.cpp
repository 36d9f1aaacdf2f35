#include "util/float_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace facturacion {

std::string generalFloatText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";
  char buffer[40];
  int n = std::snprintf(buffer, sizeof buffer, "%.15G", value);
  std::string text(buffer, static_cast<std::size_t>(n));
  std::size_t e = text.find('E');
  if (e == std::string::npos) return text;
  // "%G" writes E+20 or E-07; the exponent is written without "+" and
  // without leading zeros.
  std::string mantissa = text.substr(0, e);
  int exponent = std::atoi(text.c_str() + e + 1);
  return mantissa + "E" + std::to_string(exponent);
}

}  // namespace facturacion
