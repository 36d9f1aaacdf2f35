#include "util/clean_text.h"

#include <array>
#include <cstdint>

namespace facturacion {

namespace {

// The cleaning is done in one pass over the input, but it gives exactly what
// three passes in a row would give:
//   1. a byte map: "&" becomes "&amp;", "<" and ">" go, the Latin-1 accented
//      capitals and small vowels and the enye fold to ASCII letters;
//   2. a left-to-right scan turning the UTF-8 pairs C3 B1, C3 B3, C3 AD and
//      C3 91 into n, o, i and N;
//   3. a byte map: LF, CR, "?", 0x81 and 0x8B..0xFF go, except that a C3
//      left over from the pair scan becomes "A".
// Pass 1 can join a C3 and its second byte by removing an angle bracket
// between them, which is why a C3 stays pending across dropped bytes. Pass 3
// removes bytes too, but nothing after it looks at pairs, so a line break
// between C3 and its second byte keeps them apart.

constexpr std::int16_t kDrop = -1;
constexpr std::int16_t kAmpersand = -2;
constexpr unsigned char kUtf8Lead = 0xC3;

// Pass 1: what each input byte becomes (a byte, kDrop or kAmpersand).
constexpr std::array<std::int16_t, 256> makeFoldMap() {
  std::array<std::int16_t, 256> map{};
  for (int b = 0; b < 256; ++b) map[b] = static_cast<std::int16_t>(b);
  map['&'] = kAmpersand;
  map['<'] = kDrop;
  map['>'] = kDrop;
  map[0xC1] = 'A';
  map[0xC9] = 'E';
  map[0xCD] = 'I';
  map[0xD3] = 'O';
  map[0xDA] = 'U';
  map[0xE1] = 'a';
  map[0xE9] = 'e';
  map[0xED] = 'i';
  map[0xF3] = 'o';
  map[0xFA] = 'u';
  map[0xD1] = 'N';
  map[0xF1] = 'n';
  return map;
}

// Pass 2: the letter a byte after C3 gives, or 0 when it forms no pair.
constexpr std::array<char, 256> makePairMap() {
  std::array<char, 256> map{};
  map[0xB1] = 'n';
  map[0xB3] = 'o';
  map[0xAD] = 'i';
  map[0x91] = 'N';
  return map;
}

// Pass 3: what each byte left by pass 2 becomes (a byte or kDrop).
constexpr std::array<std::int16_t, 256> makeFinalMap() {
  std::array<std::int16_t, 256> map{};
  for (int b = 0; b < 256; ++b) map[b] = static_cast<std::int16_t>(b);
  map['\n'] = kDrop;
  map['\r'] = kDrop;
  map['?'] = kDrop;
  map[0x81] = kDrop;
  for (int b = 0x8B; b <= 0xFF; ++b) map[b] = kDrop;
  map[kUtf8Lead] = 'A';
  return map;
}

constexpr auto kFoldMap = makeFoldMap();
constexpr auto kPairMap = makePairMap();
constexpr auto kFinalMap = makeFinalMap();

}  // namespace

std::string cleanText(std::string_view text, int maxLength) {
  std::string out;
  out.reserve(text.size() + 8);
  bool leadPending = false;  // a C3 from pass 1 waiting for its second byte

  for (char c : text) {
    const std::int16_t folded = kFoldMap[static_cast<unsigned char>(c)];
    if (folded == kDrop) continue;
    if (folded == kAmpersand) {
      if (leadPending) {
        out.push_back('A');
        leadPending = false;
      }
      out.append("&amp;");
      continue;
    }
    const auto byte = static_cast<unsigned char>(folded);
    if (leadPending) {
      leadPending = false;
      if (const char letter = kPairMap[byte]; letter != 0) {
        out.push_back(letter);
        continue;
      }
      out.push_back('A');
    }
    if (byte == kUtf8Lead) {
      leadPending = true;
      continue;
    }
    if (const std::int16_t last = kFinalMap[byte]; last != kDrop)
      out.push_back(static_cast<char>(last));
  }
  if (leadPending) out.push_back('A');

  if (maxLength > 0 && out.size() > static_cast<std::size_t>(maxLength))
    out.resize(static_cast<std::size_t>(maxLength));
  return out;
}

}  // namespace facturacion
