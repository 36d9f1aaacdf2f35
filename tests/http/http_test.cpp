// The program behind a real web server: lighttpd configured from
// deploy/lighttpd.conf runs it as a CGI under /cgi-bin/facturacion, on a
// SQLite database holding sql/demo.sql reached through a private odbc.ini
// (DSN MOLU), and curl reads the answers as a browser would get them:
// status line, headers and body. Each body must be the one the program
// writes when run directly as a CGI process with the same request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "http/lighttpd_server.h"
#include "support/cgi_harness.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/test_database.h"

namespace facturacion::testing {
namespace {

constexpr const char* kBase = "/cgi-bin/facturacion";
constexpr const char* kConnection =
    "connection = Provider=MSDASQL.1;Password=;Persist Security Info=True;User ID=sysdba;Data Source=MOLU\n";
constexpr const char* kEnabled = "action.text.enabled = true\naction.PorDeclarante.enabled = true\n";

std::string readSource(const std::string& relative) {
  std::ifstream in(std::string(FACTURACION_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (text.str().empty()) throw std::runtime_error(relative + " not found");
  return text.str();
}

// The Content-Type of a CGI answer's header block.
std::string cgiContentType(const std::string& answer) {
  const std::string name = "\r\nContent-Type: ";
  std::size_t at = answer.find(name);
  if (at == std::string::npos || at > answer.find("\r\n\r\n")) return {};
  at += name.size();
  return answer.substr(at, answer.find("\r\n", at) - at);
}

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = makeSqliteDatabase(dir_);
    db_->exec(readSource("sql/demo.sql"));

    // The DSN MOLU and its driver in a directory of their own, given to
    // the program only through the server's configuration.
    std::filesystem::create_directories(dir_.path() / "odbc");
    setup_.odbcSysIni = dir_.file("odbc");
    const std::string connection = db_->connectionSetting();  // "Driver=SQLite3;Database=FILE"
    const std::string databaseFile = connection.substr(connection.find("Database=") + 9);
    setup_.odbcIni = dir_.write("odbc/odbc.ini", "[MOLU]\nDriver = SQLite3\nDatabase = " + databaseFile + "\n");
    dir_.write("odbc/odbcinst.ini", "[SQLite3]\nDriver = libsqlite3odbc.so\n");
    setup_.program = FACTURACION_EXE;
    setup_.config = dir_.write("facturacion.conf", std::string(kConnection) + kEnabled);

    server_ = std::make_unique<LighttpdServer>(dir_, setup_);
  }

  void TearDown() override { server_.reset(); }

  // The program's answer run directly, with the variables the server gives
  // it for the same request.
  ProcessResult direct(const std::string& pathInfo, const std::string& query) {
    std::map<std::string, std::string> env = {{"FACTURACION_CONFIG", setup_.config}, {"ODBCSYSINI", setup_.odbcSysIni},
                                              {"ODBCINI", setup_.odbcIni},           {"REQUEST_METHOD", "GET"},
                                              {"SERVER_PROTOCOL", "HTTP/1.1"},       {"QUERY_STRING", query}};
    if (!pathInfo.empty()) env["PATH_INFO"] = pathInfo;
    return runProcess({FACTURACION_EXE}, env);
  }

  HttpAnswer get(const std::string& pathInfo, const std::string& query) {
    return curlGet(server_->url(std::string(kBase) + pathInfo + "?" + query));
  }

  // Checks that `answer` carries `status`, one Content-Type `type`, one
  // Content-Length equal to the body's size, and the body the program
  // writes directly for the same request; gives that body.
  void expectRelayed(const HttpAnswer& answer, const std::string& pathInfo, const std::string& query,
                     const std::string& statusLine, const std::string& type) {
    SCOPED_TRACE(pathInfo + "?" + query);
    ProcessResult reference = direct(pathInfo, query);
    ASSERT_EQ(reference.exitStatus, 0) << reference.err;
    EXPECT_EQ(cgiContentType(reference.out), type) << reference.out.substr(0, 300);

    EXPECT_EQ(answer.statusLine, statusLine);
    EXPECT_EQ(answer.header("content-type"), std::vector<std::string>{type});
    EXPECT_EQ(answer.header("content-length"), std::vector<std::string>{std::to_string(answer.body.size())});
    EXPECT_TRUE(answer.header("transfer-encoding").empty());
    EXPECT_EQ(answer.body, bodyOf(reference.out));
  }

  TempDir dir_;
  std::unique_ptr<TestDatabase> db_;
  CgiSetup setup_;
  std::unique_ptr<LighttpdServer> server_;
};

TEST_F(HttpTest, XmlBillingReportReachesTheClientAsTheProgramWritesIt) {
  // Two months with every image: with sql/demo.sql a body of some 66 KB,
  // more than a pipe holds at once.
  const std::string query = "desde=20050101&hasta=20050228235959&TC=3.1&detima=SI";
  HttpAnswer answer = get("/xml", query);
  expectRelayed(answer, "/xml", query, "HTTP/1.1 200 OK", "text/xml");
  EXPECT_EQ(answer.body.rfind(std::string(kXmlDeclaration) + "\r\n<xml>\r\n", 0), 0u);
  EXPECT_EQ(xmlSchemaProblems(answer.body, kBillingReportSchema), "");
  // Latin-1 names, markup escaped, pass through untouched.
  EXPECT_NE(answer.body.find("<NombreDeclarante>Pe\xf1"
                             "a &amp; Asociados</NombreDeclarante>"),
            std::string::npos);
  EXPECT_NE(answer.body.find("<Nombre>Distribuidora C\xf3rdoba S.A.</Nombre>"), std::string::npos);

  // Without a path the program answers the same report.
  HttpAnswer bare = curlGet(server_->url(std::string(kBase) + "?" + query));
  EXPECT_EQ(bare.statusLine, "HTTP/1.1 200 OK");
  EXPECT_EQ(bare.body, answer.body);
}

TEST_F(HttpTest, TextReportAndDeclarantListingWhenEnabled) {
  const std::string textQuery = "desde=20050101&hasta=20050131235959&TC=3.1&RES=SI";
  HttpAnswer text = get("/text", textQuery);
  expectRelayed(text, "/text", textQuery, "HTTP/1.1 200 OK", "text/plain");
  EXPECT_EQ(text.body.rfind("Envio de Imagenes Molu\r\n", 0), 0u) << text.body;
  EXPECT_NE(text.body.find("Total a facturar:"), std::string::npos) << text.body;

  const std::string listingQuery = "d=20050101&h=20050228235959&c=27-23456789-0";
  HttpAnswer listing = get("/declarante", listingQuery);
  expectRelayed(listing, "/declarante", listingQuery, "HTTP/1.1 200 OK", "text/html");
  EXPECT_EQ(xmlSchemaProblems(listing.body, kDeclarantListingSchema), "");
  EXPECT_NE(listing.body.find("<Imagen>\r\n<tipo>"), std::string::npos) << listing.body.substr(0, 500);
  EXPECT_EQ(listing.body.find("<error>"), std::string::npos);
}

TEST_F(HttpTest, MalformedEscapeInTheQueryIsAnsweredWithTheErrorPage) {
  // The query must reach the program as sent, "%zz" included.
  HttpAnswer answer = get("/xml", "cliente=%zz");
  expectRelayed(answer, "/xml", "cliente=%zz", "HTTP/1.1 500 Internal Server Error", "text/html");
  EXPECT_EQ(answer.body,
            "<h1>Internal Application Error</h1>\r\n<p>Invalid URL encoded character (%zz) at position 9\r\n"
            "<p><hr width=\"100%\"><i>/xml</i>");
}

TEST_F(HttpTest, UnknownDataSourceIsAnsweredWithTheStartUpErrorPage) {
  dir_.write("facturacion.conf",
             "connection = Provider=MSDASQL.1;Password=;User ID=sysdba;Data Source=NO_SUCH_SOURCE\n");
  const std::string query = "desde=20050101&hasta=20050131";
  HttpAnswer answer = get("/xml", query);
  expectRelayed(answer, "/xml", query, "HTTP/1.1 500 Internal Server Error", "text/html");
  EXPECT_NE(answer.body.find("Exception: EOleException<br>"), std::string::npos) << answer.body;
  EXPECT_NE(answer.body.find("Data source name not found"), std::string::npos) << answer.body;
}

}  // namespace
}  // namespace facturacion::testing
