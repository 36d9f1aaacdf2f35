// Shared pieces of the fuzz targets: property checks that stop the run with
// a readable message, and a reader that takes parameters off the front of
// an input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace facturacion::fuzz {

// `text` with every byte outside printable ASCII, and the backslash and the
// double quote, written as a C escape, between double quotes.
inline std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\' && c != '"') {
      out.push_back(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out.append(escape);
    }
  }
  out.push_back('"');
  return out;
}

// Reports a broken property and aborts: libFuzzer keeps the input that did
// it, and the corpus replay fails.
[[noreturn]] inline void failCheck(const char* file, int line, const char* condition,
                                   const std::string& detail) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n%s\n", file, line, condition, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

// Takes parameters off the front of a fuzz input; past its end every
// number reads as 0.
class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size)
      : text_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t byte() {
    if (text_.empty()) return 0;
    const auto value = static_cast<std::uint8_t>(text_.front());
    text_.remove_prefix(1);
    return value;
  }

  // The next sizeof(T) bytes as the object representation of a trivially
  // copyable T.
  template <class T>
  T bits() {
    unsigned char raw[sizeof(T)] = {};
    for (unsigned char& b : raw) b = byte();
    T value;
    std::memcpy(&value, raw, sizeof value);
    return value;
  }

  // The text up to the first NUL (all of it when there is none); the NUL is
  // consumed. `found` tells whether there was one.
  std::string_view untilNul(bool* found = nullptr) {
    const std::size_t nul = text_.find('\0');
    const std::string_view piece = text_.substr(0, nul);
    text_.remove_prefix(nul == std::string_view::npos ? text_.size() : nul + 1);
    if (found != nullptr) *found = nul != std::string_view::npos;
    return piece;
  }

  // What is left.
  std::string_view rest() const { return text_; }

 private:
  std::string_view text_;
};

}  // namespace facturacion::fuzz

// Checks `condition`; when it fails, prints it with `detail` (a
// std::string) and aborts.
#define FUZZ_CHECK(condition, detail)                                                  \
  do {                                                                                 \
    if (!(condition)) ::facturacion::fuzz::failCheck(__FILE__, __LINE__, #condition, (detail)); \
  } while (0)

// Stops the run with `detail`: a state that must not be reached.
#define FUZZ_FAIL(detail) ::facturacion::fuzz::failCheck(__FILE__, __LINE__, "unreachable", (detail))
