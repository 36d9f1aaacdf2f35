// A short load run: lighttpd (deploy/lighttpd.conf) serving the program,
// 16 curl clients at once asking twice each for the XML billing
// report, on a month of 10,000 images (bench's gen_data), two days of it
// per request (some 650 images). On SQLite and, when the test server of
// scripts/test is there (FACTURACION_PG_PORT), on PostgreSQL. Every answer
// must be 200 with the body of a single request, byte for byte, and no
// program process may be left once the load is over. The figures
// (requests per second, latency percentiles) are printed, not judged.
// scripts/load is the longer run, with wrk.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "http/lighttpd_server.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace facturacion::testing {
namespace {

constexpr int kClients = 16;
constexpr int kRequestsEach = 2;
constexpr const char* kTwoDays = "desde=20050115&hasta=20050116235959";
constexpr int kImages = 10000;

// The processes whose environment holds `marker` (the program's
// configuration path, unique to one test).
std::vector<pid_t> processesWith(const std::string& marker) {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string environment = readFile(entry.path().string() + "/environ");
    if (environment.find(marker) != std::string::npos) found.push_back(std::stoi(name));
  }
  return found;
}

// Bounded wait until no process holds `marker`; gives those left.
std::vector<pid_t> waitForNoProcessWith(const std::string& marker) {
  std::vector<pid_t> left = processesWith(marker);
  for (int i = 0; i < 300 && !left.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    left = processesWith(marker);
  }
  return left;
}

class LoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef FACTURACION_GEN_DATA
    GTEST_SKIP() << "bench/gen_data is not built";
#else
    data_ = dir_.file("data");
    std::filesystem::create_directories(data_);
    runShell(std::string(FACTURACION_GEN_DATA) + " --images " + std::to_string(kImages) + " --seed 42 --out " +
             quoteShell(data_));
    // The drivers by name, without the system's psqlODBC log (Debian's
    // odbcinst.ini turns CommLog on: a file in /tmp for every request).
    std::filesystem::create_directories(dir_.path() / "odbc");
    setup_.odbcSysIni = dir_.file("odbc");
    setup_.odbcIni = dir_.write("odbc/odbc.ini", "");
    dir_.write("odbc/odbcinst.ini",
               "[SQLite3]\nDriver = libsqlite3odbc.so\n\n[PostgreSQL ANSI]\nDriver = psqlodbca.so\nCommLog = 0\n"
               "Debug = 0\n");
    setup_.program = FACTURACION_EXE;
#endif
  }

  // Serves the program on `connection` behind lighttpd and puts it under
  // load; checks every answer and that no process is left.
  void load(const std::string& backend, const std::string& connection) {
    setup_.config = dir_.write(backend + ".conf", "connection = " + connection + "\n");
    TempDir serverDir;
    auto server = std::make_unique<LighttpdServer>(serverDir, setup_);
    const std::string url = server->url("/cgi-bin/facturacion/xml?" + std::string(kTwoDays));
    HttpAnswer single = curlGet(url);
    ASSERT_EQ(single.statusLine, "HTTP/1.1 200 OK") << single.body.substr(0, 500);
    ASSERT_NE(single.body.find("<IdDeclarante>"), std::string::npos);

    std::mutex mutex;
    std::vector<double> latencies;
    std::vector<std::string> failures;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
      clients.emplace_back([&] {
        for (int r = 0; r < kRequestsEach; ++r) {
          const auto sent = std::chrono::steady_clock::now();
          std::string problem;
          try {
            HttpAnswer answer = curlGet(url);
            if (answer.statusLine != "HTTP/1.1 200 OK")
              problem = answer.statusLine + ": " + answer.body.substr(0, 300);
            else if (answer.body != single.body)
              problem = "a body of " + std::to_string(answer.body.size()) + " bytes unlike the single answer";
          } catch (const std::exception& e) {
            problem = e.what();
          }
          const std::chrono::duration<double> took = std::chrono::steady_clock::now() - sent;
          std::lock_guard<std::mutex> lock(mutex);
          latencies.push_back(took.count());
          if (!problem.empty()) failures.push_back(problem);
        }
      });
    }
    for (std::thread& t : clients) t.join();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    std::sort(latencies.begin(), latencies.end());
    auto percentile = [&](double p) {
      return latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(p / 100 * latencies.size()))];
    };
    std::cout << "[ load     ] " << backend << ", " << kClients << " clients: " << latencies.size() << " requests in "
              << wall.count() << " s, " << latencies.size() / wall.count() << " requests/s, latency p50 "
              << percentile(50) << " s, p90 " << percentile(90) << " s, p99 " << percentile(99) << " s, max "
              << latencies.back() << " s\n";
    EXPECT_EQ(latencies.size(), static_cast<std::size_t>(kClients * kRequestsEach));
    for (const std::string& failure : failures) ADD_FAILURE() << failure;

    // Every program process ends.
    EXPECT_EQ(waitForNoProcessWith("FACTURACION_CONFIG=" + setup_.config), std::vector<pid_t>{})
        << "program processes left after the load";
    // And the server still answers alone.
    EXPECT_EQ(curlGet(url).body, single.body);
    server.reset();
    EXPECT_EQ(waitForNoProcessWith("FACTURACION_CONFIG=" + setup_.config), std::vector<pid_t>{});
  }

  TempDir dir_;
  std::string data_;
  CgiSetup setup_;
};

TEST_F(LoadTest, XmlReportOnSqlite) {
  const std::string db = dir_.file("molu.db");
  runShell("sqlite3 " + quoteShell(db) + " < " + quoteShell(std::string(FACTURACION_SOURCE_DIR) + "/sql/schema.sql"));
  std::string import = "sqlite3 " + quoteShell(db) + " -cmd '.mode csv'";
  for (const char* table : {"imagenes", "wsdeclarantes", "wsempresas", "wsclientes", "wsempcli"})
    import.append(" ").append(quoteShell(".import " + data_ + "/" + table + ".csv " + table));
  runShell(import + " ANALYZE");
  load("sqlite", "Driver=SQLite3;Database=" + db);
}

TEST_F(LoadTest, XmlReportOnPostgres) {
  const char* port = std::getenv("FACTURACION_PG_PORT");
  if (!port || !*port) GTEST_SKIP() << "FACTURACION_PG_PORT is not set (scripts/test starts a server)";
  const std::string name = "load_" + std::to_string(getpid());
  const std::string psql = "psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " + std::string(port) + " -U postgres";
  runShell(psql + " -d postgres -c " + quoteShell("CREATE DATABASE " + name + " TEMPLATE facturacion_utf8"));
  struct Drop {
    std::string command;
    ~Drop() {
      try {
        runShell(command);
      } catch (...) {
      }
    }
  } drop{psql + " -d postgres -c " + quoteShell("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)")};
  for (const char* table : {"imagenes", "wsdeclarantes", "wsempresas", "wsclientes", "wsempcli"})
    runShell("PGCLIENTENCODING=LATIN1 " + psql + " -d " + name + " -c " +
             quoteShell("\\copy " + std::string(table) + " from '" + data_ + "/" + table + ".csv' with (format csv)"));
  runShell(psql + " -d " + name + " -c ANALYZE");
  load("postgres", "Driver=PostgreSQL ANSI;Server=127.0.0.1;Port=" + std::string(port) + ";Database=" + name +
                       ";Username=postgres");
}

}  // namespace
}  // namespace facturacion::testing
