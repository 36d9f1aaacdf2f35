/*
 * Builds the two error pages. answerActionError puts a page with the escaped message and path into
 * the response and sends it with status 500 unless the response was already sent.
 * writeStartupError writes its own header and page straight to the output, whatever the protocol.
 */
#include "web/error_responses.h"

#include "util/markup_escape.h"

namespace facturacion {

void answerActionError(CgiResponse& response, std::string_view message, std::string_view path) {
  std::string page = "<h1>Internal Application Error</h1>\r\n<p>";
  page += escapeMarkup(message, true);
  page += "\r\n<p><hr width=\"100%\"><i>";
  page += escapeMarkup(path, true);
  page += "</i>";
  response.setContent(std::move(page));
  // The content is replaced even when the response was already sent, but then nothing more is
  // written.
  if (response.sent()) return;
  response.setStatusCode(500);
  response.sendResponse();
}

void writeStartupError(OutputSink& output, std::string_view kind, std::string_view message) {
  std::string page = "<html><title>Internal Server Error 500</title>\r\n";
  page += "<h1>Internal Server Error 500</h1><hr>\r\n";
  page += "Exception: " + escapeMarkup(kind, true) + "<br>\r\n";
  page += "Message: " + escapeMarkup(message, true) + "<br></html>\r\n";
  // A line break in the message would end the status line early.
  std::string status(message);
  for (char& c : status)
    if (c == '\r' || c == '\n') c = ' ';
  // The message goes into the status line unescaped, with only CR and LF replaced.
  std::string header = "Status: 500 " + status + "\r\n";
  header += "Content-Type: text/html\r\n";
  header += "Content-Length: " + std::to_string(page.size()) + "\r\n";
  header += "Content:\r\n\r\n";
  output.write(header);
  output.write(page);
}

}  // namespace facturacion
