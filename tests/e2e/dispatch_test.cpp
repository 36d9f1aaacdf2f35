// The CGI front end to end: which action answers which path, the answer
// layout with and without a protocol, the request body, the query text
// fallback, and the two error answers.
#include <gtest/gtest.h>

#include "e2e/billing_fixture.h"
#include "support/cgi_harness.h"

namespace facturacion::testing {
namespace {

// The query shared by most requests below; several tests take the answer to it as their reference,
// so changing it changes what every such comparison expects.
constexpr const char* kQuery = "desde=20050101&hasta=20050131&TC=3.1";

// Each test gets its own harness, with the billing rows loaded into its database before the test
// body runs.
class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override { cgi.db().exec(kBillingRows); }
  CgiHarness cgi;
};

TEST_F(DispatchTest, EveryPathGetsTheXmlReportWhileTheOthersAreDisabled) {
  ProcessResult reference = cgi.get(kQuery, "/xml");
  // rfind(prefix, 0) == 0 is a starts-with check; the ASSERT stops the test here, because if the
  // reference is not a 200 XML answer every comparison in the loop below is meaningless.
  ASSERT_EQ(reference.out.rfind("Status: 200 OK\r\nContent-Type: text/xml\r\nContent-Length: ", 0), 0u)
      << reference.out;
  // xmlSchemaProblems gives an empty string when the body matches the schema, so "" means the
  // document is valid.
  EXPECT_EQ(xmlSchemaProblems(bodyOf(reference.out), kBillingReportSchema), "");
  // The list holds case variants, the empty path, a trailing slash, extra segments, the paths of
  // the disabled actions and a path with "?x"; each must give the /xml answer byte for byte.
  for (const char* path : {"/XML", "/Xml", "", "/", "/xml/", "/xml/extra", "/text", "/declarante", "/otro",
                           "/TEXT", "/declarante?x"}) {
    ProcessResult result = cgi.get(kQuery, path);
    EXPECT_EQ(result.out, reference.out) << "path " << path;
    EXPECT_EQ(result.exitStatus, 0);
  }
}

TEST_F(DispatchTest, EnabledActionsAnswerTheirOwnPathsOnly) {
  // The configuration is replaced whole, so the connection setting must be written again next to
  // the two enabled actions.
  cgi.writeConfig("connection = " + cgi.db().connectionSetting() +
                  "\naction.text.enabled = true\naction.PorDeclarante.enabled = true\n");
  EXPECT_EQ(cgi.get(kQuery, "/text").out.rfind("Status: 200 OK\r\nContent-Type: text/plain\r\n", 0), 0u);
  // Path matching ignores case: "/TeXt" reaches the text action just as "/text" does.
  EXPECT_EQ(cgi.get(kQuery, "/TeXt").out.rfind("Status: 200 OK\r\nContent-Type: text/plain\r\n", 0), 0u);
  ProcessResult listing = cgi.get("c=20-1111-1", "/declarante");
  EXPECT_EQ(listing.out.rfind("Status: 200 OK\r\nContent-Type: text/html\r\n", 0), 0u);
  EXPECT_EQ(xmlSchemaProblems(bodyOf(listing.out), kDeclarantListingSchema), "");
  // Only the exact action path counts: "/text/more" and "/" fall back to the XML report even with
  // text enabled.
  EXPECT_EQ(cgi.get(kQuery, "/text/more").out.rfind("Status: 200 OK\r\nContent-Type: text/xml\r\n", 0), 0u);
  EXPECT_EQ(cgi.get(kQuery, "/").out.rfind("Status: 200 OK\r\nContent-Type: text/xml\r\n", 0), 0u);
}

TEST_F(DispatchTest, WithoutProtocolTheDocumentStandsAlone) {
  ProcessResult withHeaders = cgi.get(kQuery);
  CgiCall call;
  call.query = kQuery;
  // An empty protocol is what makes the answer the bare document; the checks below expect no
  // header block and a body that starts at the XML declaration.
  call.protocol = "";
  ProcessResult bare = cgi.run(call);
  EXPECT_EQ(bare.out, bodyOf(withHeaders.out));
  EXPECT_EQ(bare.out.rfind("<?xml", 0), 0u);
  EXPECT_EQ(xmlSchemaProblems(bare.out, kBillingReportSchema), "");
  EXPECT_EQ(bare.exitStatus, 0);
}

TEST_F(DispatchTest, RequestBodyIsReadAndIgnored) {
  ProcessResult reference = cgi.get(kQuery);
  struct Case {
    std::string length;
    std::string input;
  };
  // Each case has a CONTENT_LENGTH and a body; whatever is read, the answer must equal the GET
  // reference, so the body's fields never replace the query's.
  const Case cases[] = {
      {"10", "desde=2006&hasta=2007"},  // ten bytes read, the rest left
      {"100", "desde=2006"},             // shorter than announced
      {"abc", "cliente=2"},              // no valid length: nothing read
      {"", ""},
  };
  for (const Case& c : cases) {
    CgiCall call;
    call.query = kQuery;
    call.method = "POST";
    call.extraEnvironment["CONTENT_LENGTH"] = c.length;
    call.input = c.input;
    ProcessResult result = cgi.run(call);
    EXPECT_EQ(result.out, reference.out) << "length " << c.length;
  }
}

// No QUERY_STRING is set here, so the query text has to come from HTTP_QUERY_STRING.
TEST_F(DispatchTest, QueryTextFallsBackToTheHttpPrefixedVariable) {
  ProcessResult reference = cgi.get(kQuery);
  CgiCall call;
  call.extraEnvironment["HTTP_QUERY_STRING"] = kQuery;
  EXPECT_EQ(cgi.run(call).out, reference.out);
  // An empty QUERY_STRING counts as unset and still falls back.
  call.extraEnvironment["QUERY_STRING"] = "";
  EXPECT_EQ(cgi.run(call).out, reference.out);
  // The plain variable wins when it is set.
  call.extraEnvironment["QUERY_STRING"] = "desde=2006";
  EXPECT_NE(cgi.run(call).out, reference.out);
}

// The position in a message is the 1-based offset of the '%' within its name=value field: in
// "cliente=%zz" it is 9, in "x=%4" it is 3. A bad hex pair and an escape cut short give different
// messages.
TEST_F(DispatchTest, DecodingErrorsAnswerTheActionErrorPage) {
  struct Case {
    std::string query;
    std::string path;
    std::string message;
    std::string shownPath;
  };
  const Case cases[] = {
      {"cliente=%zz", "/xml", "Invalid URL encoded character (%zz) at position 9", "/xml"},
      {"desde=1&x=%4", "", "Error decoding URL style (%XX) encoded string at position 3", ""},
      {"desde=1&x=%zz", "/a<b>&\"c\"", "Invalid URL encoded character (%zz) at position 3",
       "/a&lt;b&gt;&amp;&quot;c&quot;"},
      {"x=%<>&desde=1", "/xml", "Invalid URL encoded character (%&lt;&gt;) at position 3", "/xml"},
      {"x=%", "/xml", "Error decoding URL style (%XX) encoded string at position 3", "/xml"},
  };
  for (const Case& c : cases) {
    ProcessResult result = cgi.get(c.query, c.path);
    std::string page =
        "<h1>Internal Application Error</h1>\r\n<p>" + c.message + "\r\n<p><hr width=\"100%\"><i>" + c.shownPath + "</i>";
    // The whole answer is compared, so no extra header or output around the page is allowed.
    EXPECT_EQ(result.out, cgiAnswer("text/html", page, 500)) << c.query;
    EXPECT_EQ(result.exitStatus, 0);
  }
}

TEST_F(DispatchTest, DatabaseErrorInAnActionAnswersTheActionErrorPage) {
  // Dropping the table makes the report's statement fail; the error page must name the table and
  // show /xml as the path of a request made without one.
  cgi.db().exec("DROP TABLE imagenes;");
  ProcessResult result = cgi.get(kQuery);
  const std::string head = "Status: 500 Internal Server Error\r\nContent-Type: text/html\r\nContent-Length: ";
  ASSERT_EQ(result.out.rfind(head, 0), 0u) << result.out;
  expectActionErrorPage(result.out, "imagenes", "/xml");
  EXPECT_EQ(result.exitStatus, 0);
}

TEST_F(DispatchTest, LookupFailureAnswersTheActionErrorPage) {
  cgi.db().exec("DROP TABLE wsempcli;");
  ProcessResult result = cgi.get(kQuery);
  EXPECT_EQ(result.out.rfind("Status: 500 Internal Server Error\r\n", 0), 0u) << result.out;
  EXPECT_NE(bodyOf(result.out).find("wsempcli"), std::string::npos);
  // No part of a report may come out before the error page.
  EXPECT_EQ(result.out.find("<xml>"), std::string::npos);
}

// The start-up error response: header block always, kind and message in
// the page, the message (line breaks made blanks) in the status line.
void expectStartupError(const ProcessResult& result, const std::string& kind) {
  EXPECT_EQ(result.exitStatus, 0);
  const std::string& out = result.out;
  ASSERT_EQ(out.rfind("Status: 500 ", 0), 0u) << out;
  // 12 is the length of "Status: 500 "; the message is the rest of the status line, up to its
  // CRLF.
  std::string message = out.substr(12, out.find("\r\n") - 12);
  EXPECT_EQ(message.find('\n'), std::string::npos);
  // The page is rebuilt from the status-line message, so both must carry the same text.
  std::string page = "<html><title>Internal Server Error 500</title>\r\n<h1>Internal Server Error 500</h1><hr>\r\n"
                     "Exception: " + kind + "<br>\r\nMessage: " + message + "<br></html>\r\n";
  // Exact match: Content-Length is the page size, and a "Content:" line comes before the blank
  // line.
  EXPECT_EQ(out, "Status: 500 " + message + "\r\nContent-Type: text/html\r\nContent-Length: " +
                     std::to_string(page.size()) + "\r\nContent:\r\n\r\n" + page);
}

TEST_F(DispatchTest, UnknownDataSourceGivesTheStartupErrorWithoutThePassword) {
  // The header block is expected with or without a protocol, unlike the bare document of a
  // successful answer.
  for (const char* protocol : {"HTTP/1.1", ""}) {
    cgi.writeConfig("connection = Provider=MSDASQL.1;Password=Secreto99;Persist Security Info=True;"
                    "User ID=sysdba;Data Source=NoSuchSource\n");
    CgiCall call;
    call.query = kQuery;
    call.protocol = protocol;
    ProcessResult result = cgi.run(call);
    expectStartupError(result, "EOleException");
    EXPECT_NE(result.out.find("Data source name not found"), std::string::npos) << result.out;
    // The password in the connection setting must not show on standard output or on standard
    // error.
    EXPECT_EQ(result.out.find("Secreto99"), std::string::npos);
    EXPECT_EQ(result.err.find("Secreto99"), std::string::npos);
    EXPECT_EQ(result.out.find("<xml>"), std::string::npos);
  }
}

TEST_F(DispatchTest, ConfigurationProblemsGiveTheStartupError) {
  struct Case {
    std::string content;  // empty: no file at all
    std::string expected;
  };
  const std::string path = cgi.configPath();
  const Case cases[] = {
      {"", "Configuration file " + path + " cannot be read: No such file or directory"},
      {"connection = Data Source=X;Password=Secreto99\nmistery = 1\n",
       "Configuration file " + path + ", line 2: unknown key 'mistery'"},
      {"# comment\n\naction.text.enabled = yes\n",
       "Configuration file " + path + ", line 3: bad value for key 'action.text.enabled' (expected true or false)"},
      {"Password=Secreto99\n", "Configuration file " + path + ", line 1: unknown key 'Password'"},
      {"connection Password Secreto99\n", "Configuration file " + path + ", line 1: expected key = value"},
  };
  for (const Case& c : cases) {
    // The file is removed before each case so that an empty content means no file at all, not the
    // previous case's file.
    std::filesystem::remove(path);
    if (!c.content.empty()) cgi.writeConfig(c.content);
    ProcessResult result = cgi.get(kQuery);
    expectStartupError(result, "EConfigError");
    EXPECT_EQ(result.out.rfind("Status: 500 " + c.expected + "\r\n", 0), 0u) << result.out;
    EXPECT_EQ(result.out.find("Secreto99"), std::string::npos);
  }
}

TEST_F(DispatchTest, DefaultConfigurationPathAndConnection) {
  // Without FACTURACION_CONFIG the program reads the system-wide file; with
  // an empty file it uses the default setting (data source MOLU), here
  // through a private odbc.ini.
  cgi.writeConfig("# nothing but the defaults\n");
  // A private odbc.ini maps the data source MOLU to this test's SQLite file.
  cgi.dir().write("odbc.ini", "[MOLU]\nDriver=SQLite3\nDatabase=" + cgi.dir().file("test.db") + "\n");
  // The skip comes after the files are written; only the SQLite backend has a file for MOLU to
  // point at.
  if (cgi.db().backend() != "sqlite") GTEST_SKIP() << "MOLU points at the SQLite file";
  CgiCall call;
  call.query = kQuery;
  call.extraEnvironment["ODBCINI"] = cgi.dir().file("odbc.ini");
  call.extraEnvironment["ODBCSYSINI"] = "/etc";
  ProcessResult result = cgi.run(call);
  EXPECT_EQ(result.out.rfind("Status: 200 OK\r\nContent-Type: text/xml\r\n", 0), 0u) << result.out;
  EXPECT_EQ(xmlSchemaProblems(bodyOf(result.out), kBillingReportSchema), "");
}

}  // namespace
}  // namespace facturacion::testing
