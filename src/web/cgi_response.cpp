/*
 * Holds the status, content type and content until sendResponse writes them to the sink. Headers
 * are written only when the protocol is not empty.
 */
#include "web/cgi_response.h"

namespace facturacion {

CgiResponse::CgiResponse(std::string protocol, OutputSink& output)
    : protocol_(std::move(protocol)), output_(output) {}

void CgiResponse::setStatusCode(int code) {
  statusCode_ = code;
  // Only 200 and 500 have reason phrases; setStatusCode(404) clears the phrase, and headerBlock
  // then writes "200 OK".
  switch (code) {
    case 200: reasonPhrase_ = "OK"; break;
    case 500: reasonPhrase_ = "Internal Server Error"; break;
    default: reasonPhrase_.clear(); break;
  }
}

std::string CgiResponse::headerBlock() const {
  std::string block = "Status: ";
  if (statusCode_ <= 0 || reasonPhrase_.empty())
    block += "200 OK";
  else
    block += std::to_string(statusCode_) + " " + reasonPhrase_;
  block += "\r\n";
  if (!contentType_.empty()) block += "Content-Type: " + contentType_ + "\r\n";
  // Empty content gets no Content-Length line.
  if (!content_.empty()) block += "Content-Length: " + std::to_string(content_.size()) + "\r\n";
  block += "Content:\r\n\r\n";
  return block;
}

void CgiResponse::sendResponse() {
  // sent_ is not checked here, so callers test sent() before calling.
  if (!protocol_.empty()) output_.write(headerBlock());
  output_.write(content_);
  sent_ = true;
}

}  // namespace facturacion
