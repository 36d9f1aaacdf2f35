// Runs the built program as a CGI process against a test database, and
// helpers to write expected answers.
#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "support/process.h"
#include "support/temp_dir.h"
#include "support/test_database.h"

namespace facturacion::testing {

// Joins `lines` with CR LF after each, the last one included.
std::string crlf(std::initializer_list<std::string_view> lines);

// A complete CGI answer: header block (status, content type, length,
// "Content:", empty line) then `body`.
std::string cgiAnswer(std::string_view contentType, std::string_view body, int status = 200);

// The first line of an XML document of the reports.
inline constexpr std::string_view kXmlDeclaration = "<?xml version = \"1.0\" encoding = \"ISO-8859-1\"?>";

// Gives the empty text when `xml` is well-formed for xmllint, else its
// complaints.
std::string xmlProblems(const std::string& xml);

// The schemas of the two XML documents, file names under schemas/ of the
// source tree.
inline constexpr const char* kBillingReportSchema = "billing_report.xsd";
inline constexpr const char* kDeclarantListingSchema = "declarant_listing.xsd";

// Gives the empty text when `xml` is well-formed and valid against the
// schema `schemaFile` of schemas/ in the source tree for xmllint, else its
// complaints.
std::string xmlSchemaProblems(const std::string& xml, const std::string& schemaFile);

// The body of a CGI answer: what follows the first empty line.
std::string bodyOf(const std::string& answer);

// Checks (as test expectations) that `answer` is the action error page: a
// 500 HTML answer whose page opens with its heading, names `message` and
// ends with the request's `path`.
void expectActionErrorPage(const std::string& answer, const std::string& message, const std::string& path);

// One CGI request to run.
struct CgiCall {
  std::string query;
  std::string path = "/xml";
  std::string protocol = "HTTP/1.1";
  std::string method = "GET";
  std::map<std::string, std::string> extraEnvironment;
  std::string input;
};

class CgiHarness {
 public:
  // A fresh temporary directory and test database (the backend of
  // FACTURACION_TEST_BACKEND), and a configuration file naming it with
  // `extraConfig` lines added.
  explicit CgiHarness(const std::string& extraConfig = {});

  TestDatabase& db() { return *db_; }
  const TempDir& dir() const { return dir_; }

  // Rewrites the configuration file with `text` as its whole content.
  void writeConfig(const std::string& text);
  const std::string& configPath() const { return configPath_; }

  // Runs the program for `call`; the environment holds only the CGI
  // variables, FACTURACION_CONFIG, and the ODBC and sanitizer variables
  // (ASAN_OPTIONS, UBSAN_OPTIONS, LSAN_OPTIONS) of this process. With
  // FACTURACION_TEST_WRAPPER set (say "/usr/bin/valgrind --leak-check=full"),
  // the program runs under that command. A fault that a sanitizer reports
  // on the program's standard error fails the current test, and so do
  // valgrind's errors, read from its error summary (which --quiet leaves
  // out).
  ProcessResult run(const CgiCall& call);
  // Shorthand: a GET of `query` on `path` with the protocol set.
  ProcessResult get(const std::string& query, const std::string& path = "/xml");

 private:
  TempDir dir_;
  std::unique_ptr<TestDatabase> db_;
  std::string configPath_;
};

}  // namespace facturacion::testing
