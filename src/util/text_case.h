// Letter-case folding for the 8-bit Latin-1 texts the system handles.
#pragma once

#include <string_view>

namespace facturacion {

// The upper-case form of a Latin-1 byte (ASCII and accented letters).
inline unsigned char upperLatin1(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  return c;
}

// True when `a` and `b` are equal ignoring the case of Latin-1 letters.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperLatin1(static_cast<unsigned char>(a[i])) !=
        upperLatin1(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace facturacion
