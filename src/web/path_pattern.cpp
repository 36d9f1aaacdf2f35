#include "web/path_pattern.h"

#include <bitset>
#include <vector>

namespace facturacion {

namespace {

unsigned char upperAscii(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

unsigned char lowerAscii(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// One element of a parsed pattern.
struct Element {
  enum Kind { Star, AnyOne, Set, Literal } kind;
  unsigned char literal = 0;     // Literal: the upper-cased character
  std::bitset<256> members;      // Set: the bytes it accepts, both cases
};

// Reads the set whose "[" stands at pattern[open]. Gives false when no "]"
// closes it; then the "[" is an ordinary character. The set runs to the
// first "]" after the opening bracket (and after the "!" that negates it),
// so "[]" accepts nothing and "[!]" any one character. A "-" between two
// characters makes a range; at either end of the set it stands for itself.
// A range written high to low is empty. A letter is a member when it or its
// other case lies in the set.
bool readSet(std::string_view pattern, std::size_t open, Element& element,
             std::size_t& next) {
  std::size_t i = open + 1;
  bool negate = false;
  if (i < pattern.size() && pattern[i] == '!') {
    negate = true;
    ++i;
  }
  const std::size_t close = pattern.find(']', i);
  if (close == std::string_view::npos) return false;

  std::bitset<256> written;
  while (i < close) {
    const auto low = static_cast<unsigned char>(pattern[i]);
    if (i + 2 < close && pattern[i + 1] == '-') {
      const auto high = static_cast<unsigned char>(pattern[i + 2]);
      for (unsigned c = low; c <= high; ++c) written.set(c);
      i += 3;
    } else {
      written.set(low);
      ++i;
    }
  }
  element.kind = Element::Set;
  for (unsigned c = 0; c < 256; ++c) {
    const auto ch = static_cast<unsigned char>(c);
    if (written[ch] || written[upperAscii(ch)] || written[lowerAscii(ch)])
      element.members.set(ch);
  }
  if (negate) element.members.flip();
  next = close + 1;
  return true;
}

std::vector<Element> parsePattern(std::string_view pattern) {
  std::vector<Element> elements;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    Element element{Element::Literal, 0, {}};
    if (c == '*') {
      ++i;
      // Consecutive stars are one star.
      if (!elements.empty() && elements.back().kind == Element::Star) continue;
      element.kind = Element::Star;
    } else if (c == '?') {
      element.kind = Element::AnyOne;
      ++i;
    } else if (c == '[' && readSet(pattern, i, element, i)) {
      // element filled in by readSet
    } else {
      element.literal = upperAscii(static_cast<unsigned char>(c));
      ++i;
    }
    elements.push_back(element);
  }
  return elements;
}

bool matchesOne(const Element& element, unsigned char c) {
  switch (element.kind) {
    case Element::AnyOne:
      return true;
    case Element::Set:
      return element.members[c];
    case Element::Literal:
      return element.literal == upperAscii(c);
    case Element::Star:
      break;
  }
  return false;
}

}  // namespace

bool matchesPathPattern(std::string_view pattern, std::string_view path) {
  const std::vector<Element> elements = parsePattern(pattern);
  const std::size_t m = elements.size();
  const std::size_t n = path.size();

  // Greedy matching that remembers only the last star: on a mismatch the
  // last star takes one more character and matching resumes after it. Every
  // element but a star takes exactly one character, so an earlier star never
  // needs to take more; the work is at most pattern length times path length.
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t starElement = m;  // m: no star seen yet
  std::size_t starText = 0;
  while (t < n) {
    if (p < m && elements[p].kind == Element::Star) {
      starElement = p++;
      starText = t;
    } else if (p < m && matchesOne(elements[p], static_cast<unsigned char>(path[t]))) {
      ++p;
      ++t;
    } else if (starElement < m) {
      p = starElement + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < m && elements[p].kind == Element::Star) ++p;
  return p == m;
}

}  // namespace facturacion
