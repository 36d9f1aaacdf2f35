// A document built line by line: each added line is followed by CR LF in
// the joined text, the last one included.
#pragma once

#include <string>
#include <string_view>

namespace facturacion {

class LineList {
 public:
  // Appends one line (an empty text makes an empty line).
  void add(std::string_view line) {
    text_.append(line);
    text_.append("\r\n");
    ++count_;
  }
  // Appends one line made of several pieces joined with nothing between.
  template <class... Pieces>
  void addJoined(const Pieces&... pieces) {
    (text_.append(std::string_view(pieces)), ...);
    text_.append("\r\n");
    ++count_;
  }
  // Makes room for `bytes` of text in all, so that building a large
  // document does not copy it again and again.
  void reserve(std::size_t bytes) { text_.reserve(bytes); }
  int count() const { return count_; }
  // The joined text.
  const std::string& text() const { return text_; }
  // Gives the joined text, leaving the list empty.
  std::string release() {
    count_ = 0;
    return std::move(text_);
  }

 private:
  std::string text_;
  int count_ = 0;
};

}  // namespace facturacion
