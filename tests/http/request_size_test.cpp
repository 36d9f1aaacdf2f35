// How long a request lighttpd (deploy/lighttpd.conf, lighttpd's defaults)
// passes on to the program. A query text cannot reach a CGI program whole
// beyond the system's 128 KiB for one environment string, and lighttpd
// stops far earlier: the request line and headers together may take 8192
// bytes (server.max-request-field-size); one byte more, or a 10 MB URL, is
// answered 431 by lighttpd itself, without running the program, and the
// server goes on answering.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "e2e/billing_fixture.h"
#include "http/lighttpd_server.h"
#include "support/cgi_harness.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/test_database.h"

namespace facturacion::testing {
namespace {

// Sends `request` as it is on a new connection to 127.0.0.1:`port` and
// gives all that comes back until the server closes (30 s at most). A
// server that answers before reading everything may close early: what is
// left unsent is dropped.
std::string exchange(int port, const std::string& request) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  timeval timeout{30, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    throw std::runtime_error("cannot connect");
  }
  for (std::size_t sent = 0; sent < request.size();) {
    ssize_t n = send(fd, request.data() + sent, std::min<std::size_t>(request.size() - sent, 65536), MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  std::string answer;
  char buffer[65536];
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return answer;
}

// A GET of the XML report whose request (line, headers, empty line) is
// exactly `total` bytes long, the lower bound made of digits.
std::string requestOfSize(std::size_t total, std::string* desde) {
  const std::string head = "GET /cgi-bin/facturacion/xml?hasta=20050131&desde=";
  const std::string tail = " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  *desde = "20050101" + std::string(total - head.size() - tail.size() - 8, '0');
  return head + *desde + tail;
}

class RequestSizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = makeSqliteDatabase(dir_);
    db_->exec(kBillingRows);
    std::filesystem::create_directories(dir_.path() / "odbc");
    setup_.odbcSysIni = dir_.file("odbc");
    setup_.odbcIni = dir_.write("odbc/odbc.ini", "");
    dir_.write("odbc/odbcinst.ini", "[SQLite3]\nDriver = libsqlite3odbc.so\n");
    setup_.program = FACTURACION_EXE;
    setup_.config = dir_.write("facturacion.conf", "connection = " + db_->connectionSetting() + "\n");
    server_ = std::make_unique<LighttpdServer>(dir_, setup_);
  }
  void TearDown() override { server_.reset(); }

  TempDir dir_;
  std::unique_ptr<TestDatabase> db_;
  CgiSetup setup_;
  std::unique_ptr<LighttpdServer> server_;
};

TEST_F(RequestSizeTest, LongestRequestReachesTheProgramAndLongerOnesDoNot) {
  std::string desde;
  std::string answer = exchange(server_->port(), requestOfSize(8192, &desde));
  ASSERT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer.substr(0, 300);
  EXPECT_NE(answer.find("<desde>" + desde + "</desde>"), std::string::npos);
  EXPECT_NE(answer.find("<IdDeclarante>1</IdDeclarante>"), std::string::npos);

  const std::string log = dir_.file("state/error.log");
  for (std::size_t total : {std::size_t{8193}, std::size_t{65536}, std::size_t{10} << 20}) {
    answer = exchange(server_->port(), requestOfSize(total, &desde));
    EXPECT_EQ(answer.rfind("HTTP/1.0 431 Request Header Fields Too Large\r\n", 0), 0u)
        << total << " bytes: " << answer.substr(0, 300);
    // lighttpd's own page, not the program's.
    EXPECT_EQ(answer.find("<xml>"), std::string::npos);
    EXPECT_EQ(answer.find("Internal"), std::string::npos);
  }
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("oversized request-header -> sending Status 431"), std::string::npos) << text.str();

  // The server goes on answering.
  HttpAnswer normal = curlGet(server_->url("/cgi-bin/facturacion/xml?desde=20050101&hasta=20050131"));
  EXPECT_EQ(normal.statusLine, "HTTP/1.1 200 OK");
  EXPECT_NE(normal.body.find("<IdDeclarante>1</IdDeclarante>"), std::string::npos);
}

}  // namespace
}  // namespace facturacion::testing
