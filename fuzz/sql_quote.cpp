// Fuzz target: turning outside texts into SQL string literals.
//
// Input: one byte of switches (bit 0: spaceQuotes, bit 1: trimBlanks), then
// the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "util/sql_quote.h"

namespace facturacion::fuzz {
namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool allBlank(std::string_view text) {
  for (char c : text)
    if (!isBlank(c)) return false;
  return true;
}

}  // namespace
}  // namespace facturacion::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace facturacion;
  using namespace facturacion::fuzz;

  InputReader input(data, size);
  const std::uint8_t switches = input.byte();
  const bool spaceQuotes = (switches & 1) != 0;
  const bool trimBlanks = (switches & 2) != 0;
  const std::string_view text = input.rest();

  const std::string literal = sqlQuote(text, spaceQuotes, trimBlanks);
  const auto detail = [&] {
    return quoted(text) + (spaceQuotes ? " spaceQuotes" : "") + (trimBlanks ? " trimBlanks" : "") +
           " gives " + quoted(literal);
  };

  // One complete literal: an apostrophe at each end and none, nor a
  // backquote, between them.
  FUZZ_CHECK(literal.size() >= 2 && literal.front() == '\'' && literal.back() == '\'', detail());
  const std::string_view inside = std::string_view(literal).substr(1, literal.size() - 2);
  FUZZ_CHECK(inside.find_first_of("'`") == std::string_view::npos, detail());
  if (spaceQuotes) FUZZ_CHECK(inside.find('"') == std::string_view::npos, detail());

  // Inside is the text without apostrophes and backquotes (double quotes
  // made blanks), cut of its leading and trailing blanks (bytes up to 0x20)
  // when asked and unless nothing else is left.
  std::string body;
  for (char c : text) {
    if (c == '\'' || c == '`') continue;
    body.push_back(spaceQuotes && c == '"' ? ' ' : c);
  }
  if (!trimBlanks || allBlank(body)) {
    FUZZ_CHECK(inside == body, detail());
  } else {
    FUZZ_CHECK(!inside.empty() && !isBlank(inside.front()) && !isBlank(inside.back()), detail());
    const std::size_t at = body.find(inside);
    FUZZ_CHECK(at != std::string::npos, detail());
    FUZZ_CHECK(allBlank(std::string_view(body).substr(0, at)), detail());
    FUZZ_CHECK(allBlank(std::string_view(body).substr(at + inside.size())), detail());
  }
  return 0;
}
