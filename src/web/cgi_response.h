// The answer of one CGI process: status, content type and content, written
// to the output as a header block (when the request named a protocol)
// followed by the content bytes.
#pragma once

#include <string>

#include "web/output_sink.h"

namespace facturacion {

class CgiResponse {
 public:
  // `protocol` is the request's SERVER_PROTOCOL; empty means no headers.
  CgiResponse(std::string protocol, OutputSink& output);

  int statusCode() const { return statusCode_; }
  const std::string& reasonPhrase() const { return reasonPhrase_; }
  // Sets the code and the reason phrase that goes with it.
  void setStatusCode(int code);

  const std::string& contentType() const { return contentType_; }
  void setContentType(std::string type) { contentType_ = std::move(type); }

  const std::string& content() const { return content_; }
  void setContent(std::string content) { content_ = std::move(content); }

  bool sent() const { return sent_; }
  // Writes the answer and marks it sent.
  void sendResponse();

  // The header block as it would be written now.
  std::string headerBlock() const;

 private:
  std::string protocol_;
  OutputSink& output_;
  int statusCode_ = 200;
  std::string reasonPhrase_ = "OK";
  std::string contentType_ = "text/html";
  std::string content_;
  bool sent_ = false;
};

}  // namespace facturacion
