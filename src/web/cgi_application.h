// The life of one CGI process: read the request, build the web module,
// dispatch to one action, write the answer, and turn errors into the action
// error page or the start-up error response.
#pragma once

#include "web/cgi_request.h"
#include "web/output_sink.h"

namespace facturacion {

// Answers the one request found in `environment` and `input`, writing to
// `output`. The configuration file is FACTURACION_CONFIG, or the default
// path when that is unset. Gives the process exit status (always 0 once
// an answer, error answers included, has been written).
int runCgiApplication(const EnvironmentReader& environment, int input, OutputSink& output);

}  // namespace facturacion
