// The program against a PostgreSQL server of its own that the tests start,
// stop and fill up (scripts/pg-cluster, at most five connections): the
// server stopped before a request, going away in the middle of one, frozen
// while the program connects, every connection slot taken, and a login
// with a password. Each fault is answered with a 500 page (the start-up
// error page when no connection can be made, the action error page when a
// statement fails), the program exits by itself with status 0 and never
// shows the password; once the server is back, requests are answered again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/billing_fixture.h"
#include "support/cgi_harness.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace facturacion::testing {
namespace {

constexpr const char* kPassword = "Secreto99";
constexpr const char* kQuery = "desde=20050101&hasta=20050131&TC=3.1&detima=SI";
constexpr const char* kBin = "/usr/lib/postgresql/15/bin";

// A command run as the server's owner ("postgres" when the tests run as
// root).
std::string asOwner(const std::string& command) {
  return getuid() == 0 ? "runuser -u postgres -- " + command : command;
}

// A throw-away cluster of scripts/pg-cluster with max_connections 5, in a
// directory the server's user can enter.
class PrivateCluster {
 public:
  PrivateCluster() : dir_(tmp_.file("pg")) {
    std::filesystem::permissions(tmp_.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                                  std::filesystem::perms::others_exec);
    start();
  }
  ~PrivateCluster() {
    try {
      if (stopped_) resume();
      stop();
    } catch (...) {
    }
  }

  void start() {
    port_ = trim(runShell("PG_MAX_CONNECTIONS=5 " + script() + " start " + quoteShell(dir_)));
    stopped_ = false;
  }
  // A fast shutdown: sessions are ended, the server waits for them.
  void stop() { runShell(script() + " stop " + quoteShell(dir_)); }
  // An immediate shutdown: every server process quits at once.
  void stopImmediately() {
    runShell(asOwner(std::string(kBin) + "/pg_ctl -D " + quoteShell(dir_ + "/data") + " -m immediate -w -t 60 stop") +
             " >/dev/null");
  }
  // Freezes and thaws the server's main process (the one that accepts
  // connections and starts a process for each).
  void freeze() {
    kill(postmaster(), SIGSTOP);
    stopped_ = true;
  }
  void resume() {
    kill(postmaster(), SIGCONT);
    stopped_ = false;
  }
  // Immediate shutdown of a frozen server: the request to stop is sent
  // first, then the server is thawed so that it acts on it.
  void stopFrozenImmediately() {
    const pid_t pid = postmaster();
    kill(pid, SIGQUIT);  // what pg_ctl -m immediate sends
    resume();
    for (int i = 0; i < 600 && kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  const std::string& port() const { return port_; }
  const std::string& dir() const { return dir_; }
  std::string psql(const std::string& database, const std::string& sql, const std::string& env = {}) const {
    return runShell(env + " PGCLIENTENCODING=LATIN1 psql -X -q -A -t -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " + port_ +
                        " -U postgres -d " + database + " -f -",
                    sql);
  }
  std::string setting(const std::string& database, const std::string& user = "postgres") const {
    return "Driver=PostgreSQL ANSI;Server=127.0.0.1;Port=" + port_ + ";Database=" + database + ";Username=" + user;
  }

 private:
  static std::string script() { return std::string(FACTURACION_SOURCE_DIR) + "/scripts/pg-cluster"; }
  static std::string trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  }
  pid_t postmaster() const {
    std::istringstream pidFile(readFile(dir_ + "/data/postmaster.pid"));
    long pid = 0;
    pidFile >> pid;
    if (pid <= 0) throw std::runtime_error("no postmaster.pid in " + dir_);
    return static_cast<pid_t>(pid);
  }

  TempDir tmp_;
  std::string dir_;
  std::string port_;
  bool stopped_ = false;
};

// Runs the program with the configuration file `config`; `odbcSysIni`, when
// given, is the directory of the ODBC driver list it uses.
ProcessResult runProgram(const std::string& config, const std::string& odbcSysIni = {}) {
  std::map<std::string, std::string> env = {{"FACTURACION_CONFIG", config},
                                            {"REQUEST_METHOD", "GET"},
                                            {"SERVER_PROTOCOL", "HTTP/1.1"},
                                            {"PATH_INFO", "/xml"},
                                            {"QUERY_STRING", kQuery}};
  for (const char* name : {"ODBCSYSINI", "ODBCINI"})
    if (const char* value = std::getenv(name)) env[name] = value;
  if (!odbcSysIni.empty()) env["ODBCSYSINI"] = odbcSysIni;
  return runProcess({FACTURACION_EXE}, env);
}

void expectNoPassword(const ProcessResult& result) {
  EXPECT_EQ(result.out.find(kPassword), std::string::npos) << result.out;
  EXPECT_EQ(result.err.find(kPassword), std::string::npos) << result.err;
}

void expectStartupError(const ProcessResult& result, const std::string& message) {
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out.rfind("Status: 500 ", 0), 0u) << result.out;
  const std::string page = bodyOf(result.out);
  EXPECT_NE(page.find("Exception: EOleException<br>"), std::string::npos) << result.out;
  EXPECT_NE(result.out.substr(0, result.out.find("\r\n")).find(message), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("<xml>"), std::string::npos);
  expectNoPassword(result);
}

void expectActionError(const ProcessResult& result) {
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  const std::string page = bodyOf(result.out);
  EXPECT_EQ(result.out, cgiAnswer("text/html", page, 500));
  EXPECT_EQ(page.rfind("<h1>Internal Application Error</h1>\r\n<p>", 0), 0u) << result.out;
  EXPECT_EQ(result.out.find("<xml>"), std::string::npos);
  expectNoPassword(result);
}

class PgServerFaultsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(std::string(kBin) + "/initdb")) GTEST_SKIP() << "PostgreSQL 15 is not installed";
    cluster_ = new PrivateCluster();
    cluster_->psql("postgres", "CREATE DATABASE faults TEMPLATE facturacion_utf8;");
    cluster_->psql("faults", kBillingRows);
  }
  static void TearDownTestSuite() {
    delete cluster_;
    cluster_ = nullptr;
  }
  void SetUp() override {
    if (!cluster_) GTEST_SKIP() << "PostgreSQL 15 is not installed";
    writeConfig();
    reference_ = runProgram(config_);
    ASSERT_EQ(reference_.out.rfind("Status: 200 OK\r\n", 0), 0u) << reference_.out;
  }
  // The configuration for the cluster's current port, with a password.
  void writeConfig(const std::string& database = "faults") {
    config_ = dir_.write("facturacion.conf", "connection = " + cluster_->setting(database) + ";Password=" +
                                                 kPassword + "\n");
  }
  // After a fault, the server started again: the same answer as before.
  void expectRecovered() {
    if (cluster_->port().empty()) return;
    writeConfig();
    ProcessResult again = runProgram(config_);
    EXPECT_EQ(again.out, reference_.out);
  }

  static PrivateCluster* cluster_;
  TempDir dir_;
  std::string config_;
  ProcessResult reference_;
};

PrivateCluster* PgServerFaultsTest::cluster_ = nullptr;

TEST_F(PgServerFaultsTest, ServerStoppedBeforeTheRequest) {
  cluster_->stop();
  ProcessResult result = runProgram(config_);
  expectStartupError(result, "Connection refused");
  cluster_->start();
  expectRecovered();
}

// The report's selection waits on the server (pg_sleep in a view) while
// the server is shut down, fast (sessions told to end) or immediately
// (server processes quit).
TEST_F(PgServerFaultsTest, ServerGoesAwayDuringARequest) {
  cluster_->psql("postgres", "CREATE DATABASE slow TEMPLATE faults;");
  cluster_->psql("slow", "ALTER TABLE imagenes RENAME TO imagenes_rows;"
                         "CREATE VIEW imagenes AS SELECT i.* FROM imagenes_rows i, (SELECT pg_sleep(30)) s;");
  for (bool immediately : {false, true}) {
    SCOPED_TRACE(immediately ? "immediate shutdown" : "fast shutdown");
    writeConfig("slow");
    auto pending = std::async(std::launch::async, [config = config_] { return runProgram(config); });
    // Bounded wait until the selection runs on the server.
    bool running = false;
    for (int i = 0; i < 200 && !running; ++i) {
      running = cluster_->psql("postgres", "SELECT count(*) FROM pg_stat_activity WHERE datname = 'slow' AND "
                                           "state = 'active' AND query LIKE '%imagenes%';") != "0\n";
      if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(running) << "the request never reached the server";
    if (immediately) cluster_->stopImmediately();
    else cluster_->stop();
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(90)), std::future_status::ready);
    ProcessResult result = pending.get();
    EXPECT_LT(result.exitStatus, 128) << "killed or died of a signal";
    expectActionError(result);
    cluster_->start();
  }
  expectRecovered();
}

// A frozen server: the connection is accepted by the system but nobody
// answers it; then the server is shut down immediately.
TEST_F(PgServerFaultsTest, ServerFrozenWhileTheProgramConnects) {
  cluster_->freeze();
  auto pending = std::async(std::launch::async, [config = config_] { return runProgram(config); });
  // The program is waiting for the server: still running after a while.
  EXPECT_EQ(pending.wait_for(std::chrono::seconds(2)), std::future_status::timeout);
  cluster_->stopFrozenImmediately();
  ASSERT_EQ(pending.wait_for(std::chrono::seconds(90)), std::future_status::ready);
  ProcessResult result = pending.get();
  EXPECT_LT(result.exitStatus, 128) << "killed or died of a signal";
  expectStartupError(result, "");
  cluster_->start();
  expectRecovered();
}

// Every connection slot taken by other sessions: the program gets the
// start-up error naming the server's refusal; once they end, it gets its
// report again.
TEST_F(PgServerFaultsTest, EveryConnectionSlotTaken) {
  // Five sessions that sleep; each notices within 100 ms that its client
  // went away.
  const std::string port = cluster_->port();
  auto startSession = [&port]() -> pid_t {
    pid_t pid = fork();
    if (pid == 0) {
      setenv("PGOPTIONS", "-c client_connection_check_interval=100", 1);
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      execlp("psql", "psql", "-X", "-q", "-h", "127.0.0.1", "-p", port.c_str(), "-U", "postgres", "-d", "postgres",
             "-c", "SELECT pg_sleep(300)", static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  };
  std::vector<pid_t> sessions;
  for (int i = 0; i < 5; ++i) {
    sessions.push_back(startSession());
    ASSERT_GT(sessions.back(), 0);
  }
  auto endSessions = [&] {
    for (pid_t pid : sessions) kill(pid, SIGTERM);
    for (pid_t pid : sessions) waitpid(pid, nullptr, 0);
    sessions.clear();
  };
  // Bounded wait until the server refuses one more session. A session that
  // lost the race for the last slot to the probe was refused and ended:
  // it is started again.
  bool full = false;
  for (int i = 0; i < 1200 && !full; ++i) {
    for (pid_t& pid : sessions) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) pid = startSession();
    }
    try {
      cluster_->psql("postgres", "SELECT 1;");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } catch (const std::runtime_error& e) {
      full = std::string(e.what()).find("too many clients") != std::string::npos;
    }
  }
  if (!full) endSessions();
  ASSERT_TRUE(full) << "the five sessions did not fill the server";
  for (int i = 0; i < 3; ++i) expectStartupError(runProgram(config_), "too many clients already");
  endSessions();
  // The slots come free as the sessions end: bounded wait for the report.
  ProcessResult result;
  for (int i = 0; i < 100; ++i) {
    result = runProgram(config_);
    if (result.out == reference_.out) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(result.out, reference_.out);
}

// A login that needs a password: the right one gives the report, a wrong
// one the start-up error; neither is ever shown, nor written by the driver
// to its log files with the drivers as Debian installs them (CommLog=1 in
// psqlODBC's entry: a log file per connection in /tmp).
TEST_F(PgServerFaultsTest, PasswordLogin) {
  cluster_->psql("postgres", "CREATE ROLE lector LOGIN PASSWORD '" + std::string(kPassword) + "';");
  cluster_->psql("faults", "GRANT SELECT ON ALL TABLES IN SCHEMA public TO lector;");
  const std::string hba = cluster_->dir() + "/data/pg_hba.conf";
  const std::string original = readFile(hba);
  std::ofstream(hba, std::ios::binary) << "host all lector 127.0.0.1/32 scram-sha-256\n" << original;
  cluster_->psql("postgres", "SELECT pg_reload_conf();");

  dir_.write("odbcinst.ini",
             std::regex_replace(readFile("/etc/odbcinst.ini"), std::regex("CommLog *=.*"), "CommLog=1"));
  dir_.write("odbc.ini", "");
  const std::string odbcSysIni = dir_.path().string();
  const auto started = std::filesystem::file_time_type::clock::now();
  dir_.write("right.conf", "connection = " + cluster_->setting("faults", "lector") + ";Password=" + kPassword + "\n");
  ProcessResult right = runProgram(dir_.file("right.conf"), odbcSysIni);
  EXPECT_EQ(right.out, reference_.out);
  expectNoPassword(right);
  dir_.write("wrong.conf", "connection = " + cluster_->setting("faults", "lector") + ";Password=Otro" + kPassword +
                               "\n");
  ProcessResult wrong = runProgram(dir_.file("wrong.conf"), odbcSysIni);
  expectStartupError(wrong, "password authentication failed for user \"lector\"");
  EXPECT_EQ(wrong.out.find("Otro"), std::string::npos);

  std::vector<std::filesystem::path> logs;
  for (const auto& entry : std::filesystem::directory_iterator("/tmp")) {
    const std::string name = entry.path().filename().string();
    if ((name.rfind("psqlodbc_", 0) == 0 || name.rfind("mylog_", 0) == 0) && entry.last_write_time() >= started) {
      EXPECT_EQ(readFile(entry.path()).find(kPassword), std::string::npos) << entry.path();
      logs.push_back(entry.path());
    }
  }
  EXPECT_FALSE(logs.empty()) << "the driver wrote no log to look into";
  for (const auto& log : logs) std::filesystem::remove(log);
  std::ofstream(hba, std::ios::binary) << original;
  cluster_->psql("postgres", "SELECT pg_reload_conf();");
}

}  // namespace
}  // namespace facturacion::testing
