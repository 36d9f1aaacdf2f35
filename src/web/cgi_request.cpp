/*
 * Builds the request from CGI variables read through an EnvironmentReader, with cgiVariable trying
 * each name with and without the "HTTP_" prefix. The constructor reads the method, protocol, path,
 * query and content length, then reads and drops the body. Query fields are split on the first
 * queryField call and kept in `fields_` for later calls.
 */
#include "web/cgi_request.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

#include "util/text_case.h"
#include "web/param_conversion.h"
#include "web/query_fields.h"

namespace facturacion {
namespace {

// Case is ignored, so "post" gives mtPost; any other method gives mtAny, which only matches items
// bound to mtAny.
MethodType methodTypeOf(std::string_view method) {
  if (equalsIgnoringCase(method, "GET")) return MethodType::mtGet;
  if (equalsIgnoringCase(method, "PUT")) return MethodType::mtPut;
  if (equalsIgnoringCase(method, "POST")) return MethodType::mtPost;
  if (equalsIgnoringCase(method, "HEAD")) return MethodType::mtHead;
  return MethodType::mtAny;
}

// Reads and drops up to `length` bytes of `input`.
void skipBody(int input, int length) {
  char buffer[65536];
  long long left = length;
  while (left > 0) {
    // Reads in chunks of at most 64 KiB; a length of 100000 takes a read of 65536 and then one of
    // 34464.
    ssize_t n = ::read(input, buffer, left < static_cast<long long>(sizeof buffer) ? static_cast<size_t>(left) : sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // End of input or any error other than EINTR stops the loop, so a body shorter than its stated
    // length ends the skip early.
    if (n <= 0) return;
    left -= n;
  }
}

}  // namespace

std::string processEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::string(value) : std::string();
}

std::string cgiVariable(const EnvironmentReader& environment, const std::string& name) {
  std::string value = environment(name);
  if (!value.empty()) return value;
  // For example, HTTP_CONTENT_LENGTH falls back to CONTENT_LENGTH, and PATH_INFO falls back to
  // HTTP_PATH_INFO.
  if (name.compare(0, 5, "HTTP_") == 0) return environment(name.substr(5));
  return environment("HTTP_" + name);
}

CgiRequest::CgiRequest(const EnvironmentReader& environment, int input) {
  method_ = cgiVariable(environment, "REQUEST_METHOD");
  methodType_ = methodTypeOf(method_);
  protocol_ = cgiVariable(environment, "SERVER_PROTOCOL");
  pathInfo_ = cgiVariable(environment, "PATH_INFO");
  query_ = cgiVariable(environment, "QUERY_STRING");
  std::int32_t length = -1;
  // An absent or unparsable length gives -1, and a length of zero or less reads nothing.
  if (!parseInteger(cgiVariable(environment, "HTTP_CONTENT_LENGTH"), length)) length = -1;
  contentLength_ = length;
  if (contentLength_ > 0) skipBody(input, contentLength_);
}

std::string CgiRequest::queryField(std::string_view name) {
  // If splitting throws, `fields_` stays empty, so the next call splits the query again.
  if (!fields_) fields_.emplace(splitQueryFields(query_));
  return fields_->value(name);
}

}  // namespace facturacion
