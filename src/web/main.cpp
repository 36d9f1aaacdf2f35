// Process entry of the CGI program: one request from the environment and
// standard input, one answer on standard output.
#include <csignal>
#include <unistd.h>

#include "web/cgi_application.h"

int main() {
  // A web server that stops reading makes writes fail instead of killing
  // the process.
  std::signal(SIGPIPE, SIG_IGN);
  facturacion::FdOutputSink output(STDOUT_FILENO);
  return facturacion::runCgiApplication(facturacion::processEnvironment, STDIN_FILENO, output);
}
