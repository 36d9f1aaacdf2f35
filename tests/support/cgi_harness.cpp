#include "support/cgi_harness.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

namespace facturacion::testing {

std::string crlf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text.append(line);
    text.append("\r\n");
  }
  return text;
}

std::string cgiAnswer(std::string_view contentType, std::string_view body, int status) {
  std::string answer = "Status: ";
  answer += status == 500 ? "500 Internal Server Error" : "200 OK";
  answer += "\r\nContent-Type: ";
  answer.append(contentType);
  answer += "\r\n";
  if (!body.empty()) answer += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  answer += "Content:\r\n\r\n";
  answer.append(body);
  return answer;
}

std::string xmlProblems(const std::string& xml) {
  ProcessResult result = runProcess({"/usr/bin/xmllint", "--noout", "-"}, {}, xml);
  if (result.exitStatus == 0) return {};
  return "xmllint: " + result.err;
}

std::string xmlSchemaProblems(const std::string& xml, const std::string& schemaFile) {
  const std::string schema = std::string(FACTURACION_SOURCE_DIR) + "/schemas/" + schemaFile;
  ProcessResult result = runProcess({"/usr/bin/xmllint", "--noout", "--schema", schema, "-"}, {}, xml);
  if (result.exitStatus == 0) return {};
  return "xmllint --schema " + schemaFile + ": " + result.err;
}

std::string bodyOf(const std::string& answer) {
  std::size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

CgiHarness::CgiHarness(const std::string& extraConfig) : db_(makeTestDatabase(dir_)) {
  configPath_ = dir_.file("facturacion.conf");
  writeConfig("connection = " + db_->connectionSetting() + "\n" + extraConfig);
}

void CgiHarness::writeConfig(const std::string& text) { dir_.write("facturacion.conf", text); }

namespace {

// The words of FACTURACION_TEST_WRAPPER, a command that the program runs
// under (valgrind, for instance: an absolute path, then its options), split
// at blanks; empty when unset.
std::vector<std::string> wrapperWords() {
  std::vector<std::string> words;
  const char* wrapper = std::getenv("FACTURACION_TEST_WRAPPER");
  if (wrapper == nullptr) return words;
  std::istringstream in(wrapper);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The program's standard error when it reports a fault found by a sanitizer
// or by valgrind, else the empty text.
std::string faultReport(const std::string& err) {
  for (const char* marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
    if (err.find(marker) != std::string::npos) return err;
  // Valgrind ends with "ERROR SUMMARY: N errors from M contexts".
  const std::size_t summary = err.find("ERROR SUMMARY: ");
  if (summary != std::string::npos && err.compare(summary + 15, 2, "0 ") != 0) return err;
  return {};
}

}  // namespace

void expectActionErrorPage(const std::string& answer, const std::string& message, const std::string& path) {
  const std::string page = bodyOf(answer);
  EXPECT_EQ(answer, cgiAnswer("text/html", page, 500));
  EXPECT_EQ(page.rfind("<h1>Internal Application Error</h1>\r\n<p>", 0), 0u) << page;
  EXPECT_NE(page.find(message), std::string::npos) << page;
  const std::string tail = "\r\n<p><hr width=\"100%\"><i>" + path + "</i>";
  EXPECT_TRUE(page.size() >= tail.size() && page.compare(page.size() - tail.size(), tail.size(), tail) == 0) << page;
}

ProcessResult CgiHarness::run(const CgiCall& call) {
  std::map<std::string, std::string> env;
  // The ODBC files, and the options of the sanitizers when the program is
  // built with them.
  for (const char* name : {"ODBCSYSINI", "ODBCINI", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env[name] = value;
  if (!testLocale().empty()) env["LANG"] = testLocale();
  env["FACTURACION_CONFIG"] = configPath_;
  env["REQUEST_METHOD"] = call.method;
  if (!call.protocol.empty()) env["SERVER_PROTOCOL"] = call.protocol;
  if (!call.path.empty()) env["PATH_INFO"] = call.path;
  if (!call.query.empty()) env["QUERY_STRING"] = call.query;
  for (auto& [name, value] : call.extraEnvironment) env[name] = value;
  std::vector<std::string> argv = wrapperWords();
  argv.push_back(FACTURACION_EXE);
  ProcessResult result = runProcess(argv, env, call.input);
  // A fault that a sanitizer or valgrind found in the program fails the
  // test that ran it, whatever the test checks.
  if (const std::string report = faultReport(result.err); !report.empty())
    ADD_FAILURE() << "the program reported a fault (query \"" << call.query << "\"):\n" << report;
  return result;
}

ProcessResult CgiHarness::get(const std::string& query, const std::string& path) {
  CgiCall call;
  call.query = query;
  call.path = path;
  return run(call);
}

}  // namespace facturacion::testing
