// A slow reference for cleanText: the cleaning done one replacement step
// after the other over the whole text. The unit tests and the clean_text
// fuzz target compare cleanText with it.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace facturacion::testing::reference {

// Replaces every occurrence of `from` in `text`, scanning left to right and
// going on behind each replacement.
inline std::string replaceAll(const std::string& text, const std::string& from, const std::string& to) {
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = text.find(from, pos);
    if (hit == std::string::npos) break;
    out.append(text, pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text, pos, std::string::npos);
  return out;
}

// The cleaning done slowly, one replacement step after the other over the
// whole text, in the order listed below.
inline std::string cleanTextStepByStep(const std::string& text, int maxLength) {
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"&", "&amp;"},     {"<", ""},          {">", ""},          {"\xC1", "A"},
      {"\xC9", "E"},      {"\xCD", "I"},      {"\xD3", "O"},      {"\xDA", "U"},
      {"\xE1", "a"},      {"\xE9", "e"},      {"\xED", "i"},      {"\xF3", "o"},
      {"\xFA", "u"},      {"\xD1", "N"},      {"\xF1", "n"},      {"\xC3\xB1", "n"},
      {"\xC3\xB3", "o"},  {"\xC3\xAD", "i"},  {"\xC3\x91", "N"},  {"\n", ""},
      {"\r", ""},         {"\xC3", "A"},      {"?", ""},          {"\x81", ""},
  };
  std::string result = text;
  for (const auto& [from, to] : steps) result = replaceAll(result, from, to);
  for (int b = 0x8B; b <= 0xFF; ++b) result = replaceAll(result, std::string(1, static_cast<char>(b)), "");
  if (maxLength > 0 && result.size() > static_cast<std::size_t>(maxLength))
    result.resize(static_cast<std::size_t>(maxLength));
  return result;
}

}  // namespace facturacion::testing::reference
