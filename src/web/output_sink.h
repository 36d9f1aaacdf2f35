// Where the answer's bytes go: standard output of the CGI process, or a
// string in tests.
#pragma once

#include <string>
#include <string_view>

namespace facturacion {

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // Writes `bytes` whole, or as much as the other side takes; a failed
  // write is not reported (the web server has gone).
  virtual void write(std::string_view bytes) = 0;
};

// Writes to a file descriptor with write(2), retrying short writes and
// stopping quietly at the first error (a closed pipe, for instance).
class FdOutputSink : public OutputSink {
 public:
  explicit FdOutputSink(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override;
  bool failed() const { return failed_; }

 private:
  int fd_;
  bool failed_ = false;
};

// Collects the bytes in memory.
class StringOutputSink : public OutputSink {
 public:
  void write(std::string_view bytes) override { text_.append(bytes); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace facturacion
