// A real lighttpd, configured from deploy/lighttpd.conf, serving the built
// program as a CGI on a free loopback port for the life of the object, and
// a curl client to talk to it.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace facturacion::testing {

// What the program needs to find its configuration and database, handed to
// it through the server's environment settings.
struct CgiSetup {
  std::string program;     // the executable
  std::string config;      // FACTURACION_CONFIG
  std::string odbcSysIni;  // ODBCSYSINI: directory of odbc.ini and odbcinst.ini
  std::string odbcIni;     // ODBCINI
};

class LighttpdServer {
 public:
  // Fills the placeholders of deploy/lighttpd.conf with a free port on
  // 127.0.0.1 and directories inside `dir`, starts lighttpd in the
  // foreground as a child process and waits until it accepts connections.
  // Throws std::runtime_error (with lighttpd's complaints) when it cannot,
  // and when lighttpd is not installed.
  LighttpdServer(const TempDir& dir, const CgiSetup& setup);
  // Stops the server and waits for it.
  ~LighttpdServer();
  LighttpdServer(const LighttpdServer&) = delete;
  LighttpdServer& operator=(const LighttpdServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" followed by `path`.
  std::string url(const std::string& path) const;

 private:
  bool start(const std::string& configFile, const std::string& logFile);
  void stop();

  int port_ = 0;
  pid_t pid_ = -1;
};

// One answer as an HTTP client sees it.
struct HttpAnswer {
  std::string statusLine;                           // "HTTP/1.1 200 OK"
  std::multimap<std::string, std::string> headers;  // names in lower case
  std::string body;

  // The values of header `name` (lower case), in order.
  std::vector<std::string> header(const std::string& name) const;
};

// GET `url` with curl (HTTP/1.1, the URL sent as written). Throws
// std::runtime_error when curl fails or is not installed.
HttpAnswer curlGet(const std::string& url);

}  // namespace facturacion::testing
