// The two error answers: the action error page (an error left an action)
// and the start-up error response (an error outside any action).
#pragma once

#include <string>
#include <string_view>

#include "web/cgi_response.h"
#include "web/output_sink.h"

namespace facturacion {

// Answers an error that left an action: the content becomes the error page
// naming `message` and `path`; unless the response was already sent, it is
// sent with status 500 and the content type it holds.
void answerActionError(CgiResponse& response, std::string_view message, std::string_view path);

// Writes the start-up error response for an error of kind `kind` straight
// to `output`, header block included.
void writeStartupError(OutputSink& output, std::string_view kind, std::string_view message);

}  // namespace facturacion
