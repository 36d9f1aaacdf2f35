// Faults around the program, on every backend: a data source or driver that
// is not there, a database file that cannot be opened or is not a database,
// tables and columns missing, a statement that fails once rows have been
// read, a query text as long as the environment takes, and a web server
// that stops reading the answer. Each is answered with the 500 page the
// front end defines (the start-up error page when the connection cannot
// be made, the action error page when a statement fails), the program
// exits by itself with status 0, never shows the password of its
// connection setting, and writes nothing to the database.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/billing_fixture.h"
#include "support/cgi_harness.h"
#include "support/process.h"

namespace facturacion::testing {
namespace {

constexpr const char* kEnabled = "action.text.enabled = true\naction.PorDeclarante.enabled = true\n";
constexpr const char* kPassword = "Secreto99";
constexpr const char* kQuery = "desde=20050101&hasta=20050131&TC=3.1&detima=SI";

void expectNoPassword(const ProcessResult& result, const std::string& what) {
  EXPECT_EQ(result.out.find(kPassword), std::string::npos) << what << "\n" << result.out;
  EXPECT_EQ(result.err.find(kPassword), std::string::npos) << what << "\n" << result.err;
}

// The start-up error page: the message in the status line (line breaks
// made blanks) and in the page (markup escaped), the kind in the page.
void expectStartupError(const ProcessResult& result, const std::string& kind, const std::string& message,
                        const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  const std::string& out = result.out;
  ASSERT_EQ(out.rfind("Status: 500 ", 0), 0u) << out;
  const std::string status = out.substr(12, out.find("\r\n") - 12);
  EXPECT_NE(status.find(message), std::string::npos) << out;
  const std::string page = bodyOf(out);
  EXPECT_EQ(out, "Status: 500 " + status + "\r\nContent-Type: text/html\r\nContent-Length: " +
                     std::to_string(page.size()) + "\r\nContent:\r\n\r\n" + page);
  const std::string head = "<html><title>Internal Server Error 500</title>\r\n<h1>Internal Server Error 500</h1><hr>"
                           "\r\nException: " + kind + "<br>\r\nMessage: ";
  const std::string tail = "<br></html>\r\n";
  ASSERT_EQ(page.rfind(head, 0), 0u) << page;
  ASSERT_GE(page.size(), head.size() + tail.size());
  EXPECT_EQ(page.substr(page.size() - tail.size()), tail);
  std::string shown;
  for (char c : status) {
    if (c == '&') shown += "&amp;";
    else if (c == '<') shown += "&lt;";
    else if (c == '>') shown += "&gt;";
    else if (c == '"') shown += "&quot;";
    else shown += c;
  }
  std::string inPage = page.substr(head.size(), page.size() - head.size() - tail.size());
  for (char& c : inPage)
    if (c == '\r' || c == '\n') c = ' ';
  EXPECT_EQ(inPage, shown);
  expectNoPassword(result, what);
}

// The action error page: the database's complaint, then the path.
void expectActionError(const ProcessResult& result, const std::string& message, const std::string& path,
                       const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  expectActionErrorPage(result.out, message, path);
  // Nothing of a report before the error.
  EXPECT_EQ(result.out.find("<xml>"), std::string::npos);
  EXPECT_EQ(result.out.find("Envio de Imagenes"), std::string::npos);
  expectNoPassword(result, what);
}

// The connection setting `setting` with a password added (the test servers
// do not ask for one; the program must still never show it).
void usePassword(CgiHarness& cgi, const std::string& setting) {
  cgi.writeConfig("connection = " + setting + ";Password=" + kPassword + "\n" + kEnabled);
}

class FaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cgi.db().exec(kBillingRows);
    usePassword(cgi, cgi.db().connectionSetting());
  }
  CgiHarness cgi{kEnabled};
};

TEST_F(FaultsTest, ConnectionThatCannotBeMade) {
  struct Case {
    std::string setting;
    std::string message;
  };
  std::vector<Case> cases = {
      {std::string("Provider=MSDASQL.1;Password=") + kPassword +
           ";Persist Security Info=True;User ID=sysdba;Data Source=NoSuchSource",
       "Data source name not found"},
      {std::string("Driver=NoSuchDriver;Password=") + kPassword, "Can't open lib 'NoSuchDriver'"},
  };
  if (cgi.db().backend() == "postgres") {
    const std::string setting = cgi.db().connectionSetting();
    const std::string port = setting.substr(setting.find("Port=") + 5, setting.find(';', setting.find("Port=")) -
                                                                            setting.find("Port=") - 5);
    cases.push_back({"Driver=PostgreSQL ANSI;Server=127.0.0.1;Port=" + port +
                         ";Database=no_such_database;Username=postgres;Password=" + kPassword,
                     "database \"no_such_database\" does not exist"});
    cases.push_back({"Driver=PostgreSQL ANSI;Server=127.0.0.1;Port=" + port + ";Database=postgres;Username=nobody;"
                     "Password=" + kPassword,
                     "role \"nobody\" does not exist"});
    // Port 1 on loopback: nothing listens there (a server that is not
    // running).
    cases.push_back({std::string("Driver=PostgreSQL ANSI;Server=127.0.0.1;Port=1;Database=postgres;Username=postgres;"
                                 "Password=") + kPassword,
                     "Connection refused"});
  }
  for (const Case& c : cases) {
    cgi.writeConfig("connection = " + c.setting + "\n" + kEnabled);
    for (const char* path : {"/xml", "/text", "/declarante"})
      expectStartupError(cgi.get(kQuery + std::string("&c=20-1111-1"), path), "EOleException", c.message,
                         c.setting + " " + path);
  }
}

// SQLite files that are not a readable database, named directly (the
// backend under test does not matter: these run once, with the SQLite
// backend). Root reads a file whatever its mode, so a directory stands for
// an unreadable file.
TEST(FaultsSqliteFileTest, FileThatIsNotADatabase) {
  if (testBackend() != "sqlite") GTEST_SKIP() << "SQLite files only";
  CgiHarness cgi(kEnabled);
  const std::string directory = cgi.dir().file("a_directory.db");
  std::filesystem::create_directories(directory);
  std::string noise(8192, '\0');
  std::mt19937 random(7);
  for (char& c : noise) c = static_cast<char>(random());
  const std::string junk = cgi.dir().write("junk.db", noise);
  const std::string text = cgi.dir().write("text.db", "connection = not a database\n");
  const std::string empty = cgi.dir().write("empty.db", "");

  usePassword(cgi, "Driver=SQLite3;Database=" + directory);
  expectStartupError(cgi.get(kQuery), "EOleException", "[SQLite]connect failed", "directory");

  for (const std::string& file : {junk, text}) {
    usePassword(cgi, "Driver=SQLite3;Database=" + file);
    const std::string before = readFile(file);
    for (const char* path : {"/xml", "/text", "/declarante"})
      expectActionError(cgi.get(kQuery + std::string("&c=20-1111-1"), path),
                        "[SQLite]file is not a database (26)", path, file);
    EXPECT_EQ(readFile(file), before) << file;
  }

  // An empty file is an empty database: no tables.
  usePassword(cgi, "Driver=SQLite3;Database=" + empty);
  expectActionError(cgi.get(kQuery), "[SQLite]no such table: imagenes (1)", "/xml", "empty file");
  EXPECT_EQ(std::filesystem::file_size(empty), 0u);
}

// The program only reads: a database file that is not there must not be
// created (the SQLite driver creates it unless told NoCreat=1).
TEST(FaultsSqliteFileTest, MissingFileIsNotCreated) {
  if (testBackend() != "sqlite") GTEST_SKIP() << "SQLite files only";
  CgiHarness cgi(kEnabled);
  const std::string missing = cgi.dir().file("missing.db");
  usePassword(cgi, "Driver=SQLite3;Database=" + missing);
  ProcessResult result = cgi.get(kQuery);
  EXPECT_EQ(result.out.rfind("Status: 500 ", 0), 0u) << result.out;
  expectNoPassword(result, "missing file");
  EXPECT_FALSE(std::filesystem::exists(missing)) << "the program created " << missing;
}

// (A statement that names a missing table or column fails before it reads
// anything; the other tests here check that nothing is written.)
TEST(FaultsSchemaTest, MissingTableOrColumn) {
  struct Case {
    std::string change;
    std::vector<std::pair<std::string, std::string>> pathAndMessage;
  };
  // ALTER TABLE ... DROP COLUMN runs on both (SQLite from 3.35 on, once the
  // column's indexes are gone).
  const Case cases[] = {
      {"DROP TABLE imagenes", {{"/xml", "imagenes"}, {"/text", "imagenes"}, {"/declarante", "imagenes"}}},
      {"ALTER TABLE imagenes DROP COLUMN numero", {{"/xml", "numero"}, {"/text", "numero"}}},
      {"DROP INDEX imagenes_fechain; DROP INDEX imagenes_declarante; ALTER TABLE imagenes DROP COLUMN fechain",
       {{"/text", "fechain"}, {"/declarante", "fechain"}}},
      {"ALTER TABLE imagenes DROP COLUMN tipo", {{"/declarante", "tipo"}}},
      {"DROP TABLE wsdeclarantes", {{"/declarante", "wsdeclarantes"}, {"/xml", "wsdeclarantes"}}},
      {"DROP INDEX wsdeclarantes_nro_doc; ALTER TABLE wsdeclarantes DROP COLUMN nro_doc",
       {{"/declarante", "nro_doc"}}},
      {"ALTER TABLE wsempresas DROP COLUMN documento", {{"/xml", "documento"}}},
      {"ALTER TABLE wsempcli DROP COLUMN idempresa", {{"/text", "idempresa"}}},
      {"DROP TABLE wsclientes", {{"/declarante", "wsclientes"}}},
      {"ALTER TABLE wsclientes DROP COLUMN nombre", {{"/xml", "nombre"}}},
  };
  for (const Case& c : cases) {
    CgiHarness cgi(kEnabled);
    cgi.db().exec(kBillingRows);
    cgi.db().exec(c.change + ";");
    usePassword(cgi, cgi.db().connectionSetting());
    for (const auto& [path, message] : c.pathAndMessage) {
      const std::string query = path == "/declarante" ? "c=20-1111-1&d=20050101&h=20050131" : kQuery;
      expectActionError(cgi.get(query, path), message, path, c.change + " " + path);
    }
  }
}

// A lookup statement that fails for one company, once the rows of other
// companies have been read and looked up: PostgreSQL divides by zero,
// SQLite overflows abs(). The whole answer is the action error page.
TEST_F(FaultsTest, StatementFailsAfterRowsWereRead) {
  const bool postgres = cgi.db().backend() == "postgres";
  // An error for the row whose id is `key` only, computed from the row.
  auto failure = [&](const std::string& key) {
    return postgres ? "CAST(1 / (id - " + key + ") AS VARCHAR)"
                    : "abs(id - " + key + " - 9223372036854775807 - 1)";
  };
  cgi.db().exec("ALTER TABLE wsempresas RENAME TO wsempresas_rows;"
                "CREATE VIEW wsempresas AS SELECT id, CASE WHEN id = 20 THEN " + failure("20") +
                " ELSE documento END AS documento, nombre FROM wsempresas_rows;"
                "ALTER TABLE wsclientes RENAME TO wsclientes_rows;"
                "CREATE VIEW wsclientes AS SELECT id, CASE WHEN id = 102 THEN " + failure("102") +
                " ELSE nombre END AS nombre FROM wsclientes_rows;");
  // Rows before the failing ones are fine.
  const std::string fine = bodyOf(cgi.get("desde=20050101&hasta=20050110&detima=SI").out);
  EXPECT_NE(fine.find("<Nombre>Perez &amp; Hijos</Nombre>"), std::string::npos) << fine;
  const std::string message = postgres ? "division by zero" : "integer overflow";
  const std::string before = cgi.db().dump();
  for (const char* path : {"/xml", "/text"})
    expectActionError(cgi.get(kQuery, path), message, path, path);
  // The listing of declarant 2 shows its image of client 100 before the
  // one of client 102.
  expectActionError(cgi.get("c=20-2222-2&d=20050101&h=20050131", "/declarante"), message, "/declarante",
                    "listing");
  EXPECT_EQ(cgi.db().dump(), before);
}

// The longest query text the CGI environment carries (Linux: 128 KiB for
// one environment string, name included) reaches the program whole.
TEST_F(FaultsTest, QueryTextAsLongAsTheEnvironmentTakes) {
  const std::size_t longest = 131072 - sizeof("QUERY_STRING=");
  std::string query = "hasta=20050131&detima=SI&desde=20050101";
  query += std::string(longest - query.size(), 'x');
  ProcessResult result = cgi.get(query);
  EXPECT_EQ(result.exitStatus, 0);
  const std::string body = bodyOf(result.out);
  EXPECT_EQ(result.out, cgiAnswer("text/xml", body));
  EXPECT_NE(body.find("<desde>20050101" + std::string(longest - 39, 'x') + "</desde>"), std::string::npos);
  // "20050101xxx..." sorts after every date of January but the first.
  EXPECT_NE(body.find("<Fecha>20050103093000</Fecha>"), std::string::npos);
  EXPECT_EQ(body.find("<Fecha>20050101</Fecha>"), std::string::npos);
}

// The program's standard output is a pipe whose reader goes away: at once,
// or after the first bytes of an answer larger than the pipe holds. The
// program must notice (it ignores SIGPIPE), finish and exit with status 0,
// not hang and not die of a signal.
struct EarlyCloseResult {
  bool finished = false;
  int exitStatus = -1;  // exit code, or 128 + signal
  std::string err;
};

EarlyCloseResult runWithEarlyClose(const CgiHarness& cgi, const std::string& query, std::size_t readFirst) {
  std::vector<std::string> env = {"FACTURACION_CONFIG=" + cgi.configPath(), "REQUEST_METHOD=GET",
                                  "SERVER_PROTOCOL=HTTP/1.1", "PATH_INFO=/xml", "QUERY_STRING=" + query};
  for (const char* name : {"ODBCSYSINI", "ODBCINI"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  if (!testLocale().empty()) env.push_back("LANG=" + testLocale());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    signal(SIGPIPE, SIG_DFL);
    char program[] = FACTURACION_EXE;
    char* argv[] = {program, nullptr};
    execve(program, argv, envp.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  // Read the first bytes (blocking), then go away.
  std::size_t got = 0;
  char buffer[4096];
  while (got < readFirst) {
    ssize_t n = read(out[0], buffer, std::min(sizeof buffer, readFirst - got));
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(out[0]);

  EarlyCloseResult result;
  fcntl(err[0], F_SETFL, fcntl(err[0], F_GETFL) | O_NONBLOCK);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) result.err.append(buffer, static_cast<std::size_t>(n));
    if (waitpid(pid, &status, WNOHANG) == pid) {
      result.finished = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!result.finished) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) result.err.append(buffer, static_cast<std::size_t>(n));
  close(err[0]);
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TEST_F(FaultsTest, WebServerStopsReadingTheAnswer) {
  // Enough images for an answer of several hundred KB.
  std::string rows;
  for (int i = 100; i < 2600; ++i)
    rows += "INSERT INTO imagenes VALUES (" + std::to_string(i) + ", 1, 100, 'FAC', 1, 'N-" + std::to_string(i) +
            "', '20050120');\n";
  cgi.db().exec("BEGIN;\n" + rows + "COMMIT;\n");
  ProcessResult whole = cgi.get(kQuery);
  ASSERT_EQ(whole.out.rfind("Status: 200 OK\r\n", 0), 0u);
  ASSERT_GT(whole.out.size(), 300000u);
  const std::string before = cgi.db().dump();
  for (std::size_t readFirst : {std::size_t{0}, std::size_t{100}, std::size_t{70000}}) {
    EarlyCloseResult result = runWithEarlyClose(cgi, kQuery, readFirst);
    EXPECT_TRUE(result.finished) << "still running 60 s after its reader went away (read " << readFirst << ")";
    EXPECT_EQ(result.exitStatus, 0) << "read " << readFirst << "; " << result.err;
    EXPECT_EQ(result.err.find(kPassword), std::string::npos);
  }
  EXPECT_EQ(cgi.db().dump(), before);
}

}  // namespace
}  // namespace facturacion::testing
