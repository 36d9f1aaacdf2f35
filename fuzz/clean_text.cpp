// Fuzz target: cleaning free database text for XML element content.
//
// Input: one byte read as a signed maxLength, then the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "util/clean_text.h"

namespace facturacion::fuzz {
namespace {

// The bytes a cleaned text may hold: below 0x80 all but LF, CR, "<", ">"
// and "?"; from 0x80 on only 0x80 and 0x82 to 0x8A.
bool isAllowed(unsigned char byte) {
  if (byte < 0x80) return byte != 0x0A && byte != 0x0D && byte != '<' && byte != '>' && byte != '?';
  return byte == 0x80 || (byte >= 0x82 && byte <= 0x8A);
}

// The byte offset of the first byte that a whole cleaned text may not hold
// where it stands ("&" only opens "&amp;"), or npos.
std::size_t firstMisplaced(std::string_view cleaned) {
  for (std::size_t i = 0; i < cleaned.size(); ++i) {
    if (!isAllowed(static_cast<unsigned char>(cleaned[i]))) return i;
    if (cleaned[i] == '&' && cleaned.substr(i, 5) != "&amp;") return i;
  }
  return std::string_view::npos;
}

// The cleaning done the slow way, in three passes:
//   1. "&" becomes "&amp;", "<" and ">" go, the Latin-1 accented capitals
//      and small vowels and the enye fold to ASCII letters;
//   2. left to right, the UTF-8 pairs C3 B1, C3 B3, C3 AD and C3 91 become
//      n, o, i and N;
//   3. LF, CR, "?", 0x81 and 0x8B..0xFF go, but C3 becomes "A".
std::string cleanedInThreePasses(std::string_view text) {
  std::string first;
  for (char c : text) {
    switch (static_cast<unsigned char>(c)) {
      case '&': first += "&amp;"; break;
      case '<': case '>': break;
      case 0xC1: first += 'A'; break;
      case 0xC9: first += 'E'; break;
      case 0xCD: first += 'I'; break;
      case 0xD3: first += 'O'; break;
      case 0xDA: first += 'U'; break;
      case 0xE1: first += 'a'; break;
      case 0xE9: first += 'e'; break;
      case 0xED: first += 'i'; break;
      case 0xF3: first += 'o'; break;
      case 0xFA: first += 'u'; break;
      case 0xD1: first += 'N'; break;
      case 0xF1: first += 'n'; break;
      default: first += c;
    }
  }
  std::string second;
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (static_cast<unsigned char>(first[i]) == 0xC3 && i + 1 < first.size()) {
      const std::string_view pairs = "\xB1n\xB3o\xADi\x91N";
      const std::size_t at = pairs.find(first[i + 1]);
      if (at != std::string_view::npos && at % 2 == 0) {
        second += pairs[at + 1];
        ++i;
        continue;
      }
    }
    second += first[i];
  }
  std::string third;
  for (char c : second) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0xC3)
      third += 'A';
    else if (byte != '\n' && byte != '\r' && byte != '?' && byte != 0x81 && byte < 0x8B)
      third += c;
  }
  return third;
}

}  // namespace
}  // namespace facturacion::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace facturacion;
  using namespace facturacion::fuzz;

  InputReader input(data, size);
  const int maxLength = static_cast<std::int8_t>(input.byte());
  const std::string_view text = input.rest();

  const std::string whole = cleanText(text, 0);
  const std::size_t misplaced = firstMisplaced(whole);
  FUZZ_CHECK(misplaced == std::string_view::npos,
             quoted(text) + " cleaned to " + quoted(whole) + ", bad byte at " + std::to_string(misplaced));

  const std::string slow = cleanedInThreePasses(text);
  FUZZ_CHECK(whole == slow, quoted(text) + " cleaned to " + quoted(whole) + ", not " + quoted(slow));

  // Text that holds only allowed bytes and no "&" stays as it is.
  bool plain = true;
  for (char c : text)
    if (!isAllowed(static_cast<unsigned char>(c)) || c == '&') plain = false;
  if (plain) FUZZ_CHECK(whole == text, quoted(text) + " cleaned to " + quoted(whole));

  // A positive maxLength cuts the whole cleaned text to that many bytes;
  // any other leaves it whole.
  const std::string cut = cleanText(text, maxLength);
  const std::string expected =
      maxLength > 0 ? whole.substr(0, static_cast<std::size_t>(maxLength)) : whole;
  FUZZ_CHECK(cut == expected, quoted(text) + " with maxLength " + std::to_string(maxLength) +
                                  " cleaned to " + quoted(cut) + ", not " + quoted(expected));
  return 0;
}
