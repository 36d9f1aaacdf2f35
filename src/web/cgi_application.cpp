/*
 * Answers one CGI request from start to end: it builds the request, the response and the web
 * module from the settings file, dispatches, and sends the answer when an action handled it but
 * did not send it. An error thrown while dispatching becomes the action error page on the
 * response. Any other error, including one from reading the request or loading settings, becomes
 * the start-up error written straight to the output.
 */
#include "web/cgi_application.h"

#include <memory>
#include <new>

#include "util/errors.h"
#include "web/cgi_response.h"
#include "web/error_responses.h"
#include "web/settings.h"
#include "web/web_module.h"

namespace facturacion {
namespace {

std::string settingsPath(const EnvironmentReader& environment) {
  std::string path = environment("FACTURACION_CONFIG");
  return path.empty() ? std::string(kDefaultSettingsPath) : path;
}

// Gives the name shown after "Exception:" in the start-up error page.
const char* kindOf(const std::exception& error) {
  if (auto* own = dynamic_cast<const Exception*>(&error)) return own->kind();
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "EOutOfMemory";
  return "Exception";
}

}  // namespace

int runCgiApplication(const EnvironmentReader& environment, int input, OutputSink& output) {
  try {
    CgiRequest request(environment, input);
    CgiResponse response(request.protocol(), output);
    auto module = std::make_unique<TWebModule1>(loadSettings(settingsPath(environment)));
    module->WebModuleCreate();
    bool handled = false;
    try {
      handled = module->dispatch(request, response);
    } catch (const std::exception& error) {
      answerActionError(response, error.what(), request.pathInfo());
      return 0;
    }
    // When no action handled the request, nothing is written and the exit status is still 0.
    if (handled && !response.sent()) response.sendResponse();
  } catch (const std::exception& error) {
    writeStartupError(output, kindOf(error), error.what());
  }
  return 0;
}

}  // namespace facturacion
