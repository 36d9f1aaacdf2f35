// Fuzz target: cleaning free database text for XML element content, checked
// against the slow step-by-step cleaning and for the bytes it may hold.
//
// Input: one byte read as a signed maxLength, then the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "support/clean_text_reference.h"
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

  // As the slow step-by-step cleaning gives.
  const std::string slow = testing::reference::cleanTextStepByStep(std::string(text), 0);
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
