// The request of one CGI process, read from the environment (and its body
// from standard input) when it is created; its query fields are cut and
// decoded at the first parameter lookup.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "util/name_value_list.h"

namespace facturacion {

// Request methods an action can be bound to; anything else is mtAny.
enum class MethodType { mtAny, mtGet, mtPut, mtPost, mtHead };

// Reads one environment variable; gives the empty text when it is unset.
using EnvironmentReader = std::function<std::string(const std::string& name)>;

// The reader of the process environment.
std::string processEnvironment(const std::string& name);

// Gives the variable `name`, or when that is unset or empty its alternate
// name: without the "HTTP_" prefix, or with it put in front.
std::string cgiVariable(const EnvironmentReader& environment, const std::string& name);

class CgiRequest {
 public:
  // Reads the CGI variables and then as many bytes of `input` as the
  // content length says (stopping early at its end); the body is not kept.
  CgiRequest(const EnvironmentReader& environment, int input);

  MethodType methodType() const { return methodType_; }
  const std::string& method() const { return method_; }
  const std::string& pathInfo() const { return pathInfo_; }
  const std::string& query() const { return query_; }
  const std::string& protocol() const { return protocol_; }
  int contentLength() const { return contentLength_; }

  // The value of the query parameter `name` (first field of that name,
  // ignoring case), or the empty text. The first call cuts and decodes the
  // whole query text and throws EDecodeError for a bad escape anywhere.
  std::string queryField(std::string_view name);

 private:
  MethodType methodType_ = MethodType::mtAny;
  std::string method_;
  std::string pathInfo_;
  std::string query_;
  std::string protocol_;
  int contentLength_ = -1;
  std::optional<NameValueList> fields_;
};

}  // namespace facturacion
