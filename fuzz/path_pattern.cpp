// Fuzz target: matching request paths against action path patterns.
//
// Input: the pattern, a NUL, then the path; without a NUL the input is both
// the pattern and the path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "web/path_pattern.h"

namespace facturacion::fuzz {
namespace {

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::string swappedCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 32);
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + 32);
  }
  return out;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

bool hasSpecial(std::string_view pattern) { return pattern.find_first_of("*?[") != std::string_view::npos; }

// A slow matcher for patterns without sets: which pattern prefixes match
// which path prefixes, one path character at a time.
bool referenceMatch(std::string_view pattern, std::string_view path) {
  // matched[k]: the first k pattern characters match the path read so far.
  std::vector<char> matched(pattern.size() + 1, 0);
  matched[0] = 1;
  for (std::size_t k = 0; k < pattern.size() && pattern[k] == '*'; ++k) matched[k + 1] = 1;
  for (char c : path) {
    std::vector<char> next(pattern.size() + 1, 0);
    for (std::size_t k = 0; k < pattern.size(); ++k) {
      if (pattern[k] == '*') {
        // A star takes this character too, or an earlier prefix was matched
        // and the star takes just this one.
        if (matched[k + 1] || matched[k] || next[k]) next[k + 1] = 1;
      } else if (matched[k] && (pattern[k] == '?' || upperAscii(pattern[k]) == upperAscii(c))) {
        next[k + 1] = 1;
      }
    }
    matched.swap(next);
  }
  return matched[pattern.size()] != 0;
}

std::string describe(std::string_view pattern, std::string_view path, bool result) {
  return "pattern " + quoted(pattern) + (result ? " matches " : " does not match ") + quoted(path);
}

}  // namespace
}  // namespace facturacion::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace facturacion;
  using namespace facturacion::fuzz;

  InputReader input(data, size);
  bool twoParts = false;
  const std::string_view pattern = input.untilNul(&twoParts);
  const std::string_view path = twoParts ? input.rest() : pattern;

  const bool result = matchesPathPattern(pattern, path);

  // Letter case in the path never matters.
  FUZZ_CHECK(matchesPathPattern(pattern, swappedCase(path)) == result,
             describe(pattern, path, result) + ", but not so with its case swapped");

  // A pattern without special characters matches exactly the paths equal to
  // it, ASCII letter case ignored.
  if (!hasSpecial(pattern))
    FUZZ_CHECK(result == equalsIgnoringAsciiCase(pattern, path), describe(pattern, path, result));

  // Stars, question marks and literals match as a slow matcher says.
  if (pattern.find('[') == std::string_view::npos)
    FUZZ_CHECK(result == referenceMatch(pattern, path), describe(pattern, path, result));

  // The path with its special characters left out, as a pattern, matches
  // itself and its case-swapped form, and not a longer or shorter path.
  std::string literal;
  for (char c : path)
    if (c != '*' && c != '?' && c != '[') literal.push_back(c);
  FUZZ_CHECK(matchesPathPattern(literal, literal), describe(literal, literal, false));
  FUZZ_CHECK(matchesPathPattern(literal, swappedCase(literal)), describe(literal, swappedCase(literal), false));
  FUZZ_CHECK(!matchesPathPattern(literal, literal + "x"), describe(literal, literal + "x", true));
  if (!literal.empty()) {
    const std::string shorter = literal.substr(0, literal.size() - 1);
    FUZZ_CHECK(!matchesPathPattern(literal, shorter), describe(literal, shorter, true));
  }
  // A lone star matches every path.
  FUZZ_CHECK(matchesPathPattern("*", path), describe("*", path, false));
  return 0;
}
