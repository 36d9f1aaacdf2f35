// The system's error kinds. Every failure that leaves an operation is one of
// these: it carries a message and names its kind, which the start-up error
// page shows.
#pragma once

#include <stdexcept>
#include <string>

namespace facturacion {

// Base of all error kinds; what() is the message.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  // The name of the kind, as shown by the start-up error page.
  virtual const char* kind() const noexcept { return "Exception"; }
};

// A failure reported by the database driver (connect, statement, fetch).
class EOleException : public Exception {
 public:
  using Exception::Exception;
  const char* kind() const noexcept override { return "EOleException"; }
};

// A column asked for by name is not in a query's result.
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
  const char* kind() const noexcept override { return "EDatabaseError"; }
};

// A value could not be converted (a text column read as a number).
class EConvertError : public Exception {
 public:
  using Exception::Exception;
  const char* kind() const noexcept override { return "EConvertError"; }
};

// The query text of a request holds a bad percent escape.
class EDecodeError : public Exception {
 public:
  using Exception::Exception;
  const char* kind() const noexcept override { return "EDecodeError"; }
};

// The configuration file is missing, unreadable or holds a bad line.
class EConfigError : public Exception {
 public:
  using Exception::Exception;
  const char* kind() const noexcept override { return "EConfigError"; }
};

}  // namespace facturacion
