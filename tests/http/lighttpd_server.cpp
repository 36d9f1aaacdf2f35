/*
 * Runs a real lighttpd for the HTTP tests and fetches pages from it with curl. The constructor
 * fills the placeholders of the deployed configuration template with a free loopback port, the
 * test directories and the CGI set-up. It rejects any unfilled placeholder, has lighttpd check the
 * result, and then calls start, which forks the server and polls until the port accepts
 * connections. Because a port found free can be taken before lighttpd binds it, this is tried up
 * to three times. stop, also run by the destructor, ends the child. curlGet splits curl's raw
 * output into a status line, headers keyed by lowercase name, and a body.
 */
#include "http/lighttpd_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/process.h"

namespace facturacion::testing {
namespace {

// Searched in this order; the first executable path wins.
const char* const kLighttpdCandidates[] = {"/usr/sbin/lighttpd", "/usr/local/sbin/lighttpd", "/usr/bin/lighttpd"};
const char* const kCurl = "/usr/bin/curl";

std::string lighttpdPath() {
  for (const char* candidate : kLighttpdCandidates)
    if (access(candidate, X_OK) == 0) return candidate;
  throw std::runtime_error(
      "lighttpd is not installed (apt-get install lighttpd; scripts/test installs it): the HTTP tests need it");
}

// The next search starts after the inserted text, so a replacement containing the searched text
// cannot make the loop run forever.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// A port on 127.0.0.1 that nothing listens on right now.
int freePort() {
  // Binding to port 0 lets the kernel choose an unused port. Closing the socket releases it again,
  // so another process may take it before lighttpd does.
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    throw std::runtime_error("cannot find a free port");
  }
  close(fd);
  return ntohs(address.sin_port);
}

// A completed connect on loopback shows that something is listening on the port. It is used to
// detect that the server is ready.
bool accepts(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

// Header names are stored lowercased so that lookups ignore case.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

LighttpdServer::LighttpdServer(const TempDir& dir, const CgiSetup& setup) {
  const std::string lighttpd = lighttpdPath();
  const std::string templateText = readFile(std::string(FACTURACION_SOURCE_DIR) + "/deploy/lighttpd.conf");
  if (templateText.empty()) throw std::runtime_error("deploy/lighttpd.conf not found");
  std::filesystem::create_directories(dir.path() / "www");
  std::filesystem::create_directories(dir.path() / "state");

  std::string lastLog;
  // Only a failed start is retried with a new port. A bad template or a rejected configuration
  // throws at once.
  for (int attempt = 0; attempt < 3; ++attempt) {
    port_ = freePort();
    std::string config = templateText;
    replaceAll(config, "@PORT@", std::to_string(port_));
    replaceAll(config, "@DOCUMENT_ROOT@", dir.file("www"));
    replaceAll(config, "@STATE_DIR@", dir.file("state"));
    replaceAll(config, "@PROGRAM@", setup.program);
    replaceAll(config, "@CONFIG@", setup.config);
    replaceAll(config, "@ODBCSYSINI@", setup.odbcSysIni);
    replaceAll(config, "@ODBCINI@", setup.odbcIni);
    // Emptying both leaves the server running as the test user.
    replaceAll(config, "@USER@", "");  // stay the user running the tests
    replaceAll(config, "@GROUP@", "");
    // Every placeholder outside the comments must be filled.
    std::istringstream lines(config);
    // Blank lines and lines whose first non-blank character is '#' are skipped, so placeholders
    // named in comments are allowed.
    for (std::string line; std::getline(lines, line);) {
      std::smatch left;
      if (line.find_first_not_of(" \t") != std::string::npos && line[line.find_first_not_of(" \t")] != '#' &&
          std::regex_search(line, left, std::regex("@[A-Z_]+@")))
        throw std::runtime_error("deploy/lighttpd.conf has a placeholder the tests do not fill: " + left.str());
    }
    const std::string configFile = dir.write("lighttpd.conf", config);
    const std::string logFile = dir.file("state/lighttpd.out");

    // Syntax and module check first, for a clear message.
    ProcessResult check = runProcess({lighttpd, "-tt", "-f", configFile}, {{"PATH", "/usr/sbin:/usr/bin:/sbin:/bin"}});
    if (check.exitStatus != 0)
      throw std::runtime_error("lighttpd rejects the configuration:\n" + check.out + check.err);

    if (start(configFile, logFile)) return;
    // Keeps the output of the last failed attempt for the final error message.
    lastLog = readFile(logFile) + readFile(dir.file("state/error.log"));
  }
  throw std::runtime_error("lighttpd did not start:\n" + lastLog);
}

bool LighttpdServer::start(const std::string& configFile, const std::string& logFile) {
  const std::string lighttpd = lighttpdPath();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // Child side: from here on only _exit is used, so nothing of the parent's state is flushed or
  // destroyed twice.
  if (pid_ == 0) {
    // The server must not outlive the tests, even when they crash.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int in = open("/dev/null", O_RDONLY);
    int out = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Exit codes 126 and 127 mark a failed redirect or exec. The parent sees them as an exit and
    // start returns false.
    if (in < 0 || out < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    // An ignored SIGPIPE would survive execve, so the default is restored for the server.
    signal(SIGPIPE, SIG_DFL);
    // Nothing of the tests' environment: whatever the program gets comes
    // from the configuration.
    char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    char* envp[] = {path, nullptr};
    std::string f = configFile;
    // -D keeps lighttpd in the foreground, so pid_ is the server itself and waitpid and kill reach
    // it.
    char* argv[] = {const_cast<char*>(lighttpd.c_str()), const_cast<char*>("-D"), const_cast<char*>("-f"), f.data(),
                    nullptr};
    execve(argv[0], argv, envp);
    _exit(127);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // WNOHANG only checks without blocking. A child that has already exited never came up, and it
    // is reaped here.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;  // exited: the port was taken meanwhile, or a bad set-up
      return false;
    }
    if (accepts(port_)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Not reachable within 15 seconds: the child is ended and the attempt counts as failed.
  stop();
  return false;
}

void LighttpdServer::stop() {
  // pid_ is -1 after an exit or an earlier stop, so calling stop again, as the destructor does,
  // does nothing.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Gives the server 10 seconds to end on SIGTERM before it is killed, and always reaps it so no
  // zombie remains.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid_ = -1;
}

LighttpdServer::~LighttpdServer() { stop(); }

std::string LighttpdServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Gives every value stored under the name, so callers can check that a header came exactly once.
// The name must be lowercase to match.
std::vector<std::string> HttpAnswer::header(const std::string& name) const {
  std::vector<std::string> values;
  auto [from, to] = headers.equal_range(name);
  for (auto it = from; it != to; ++it) values.push_back(it->second);
  return values;
}

HttpAnswer curlGet(const std::string& url) {
  if (access(kCurl, X_OK) != 0)
    throw std::runtime_error("curl is not installed (apt-get install curl; scripts/test installs it)");
  // -i: the status line and headers before the body; --path-as-is and
  // --globoff: the URL goes out as written. No proxy variables are passed.
  ProcessResult result =
      runProcess({kCurl, "-sS", "-i", "--http1.1", "--path-as-is", "--globoff", "--max-time", "60", url}, {});
  if (result.exitStatus != 0)
    throw std::runtime_error("curl " + url + " failed (" + std::to_string(result.exitStatus) + "): " + result.err);

  HttpAnswer answer;
  const std::string& raw = result.out;
  // The header block ends at the first empty line. Everything after it is the body, kept byte for
  // byte.
  std::size_t end = raw.find("\r\n\r\n");
  if (end == std::string::npos) throw std::runtime_error("no header block in the answer to " + url + ":\n" + raw);
  answer.body = raw.substr(end + 4);
  std::istringstream head(raw.substr(0, end));
  std::string line;
  std::getline(head, line);
  // getline splits at '\n' only, so the trailing '\r' of each HTTP line is removed here.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  answer.statusLine = line;
  while (std::getline(head, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) throw std::runtime_error("bad header line from " + url + ": " + line);
    std::string value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(0, 1);
    // The value loses its leading blanks, but trailing text is kept as sent.
    answer.headers.emplace(lower(line.substr(0, colon)), value);
  }
  return answer;
}

}  // namespace facturacion::testing
