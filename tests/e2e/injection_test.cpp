// Hostile request texts against the three reports, on every backend: each
// text in every field that reaches a statement (desde, hasta, cliente, TC of
// the XML report; desde, hasta of the text report; c, d, h of the declarant
// listing), as sent and percent-encoded. For each request the answer must
// select exactly the rows that a literal comparison with the cleaned text
// selects (computed here from the fixture, not by the database), the
// statements that reach the database must carry the cleaned text whole in
// one literal and nothing else, and the database must be the same before
// and after.
//
// A NUL byte that survives the cleaning puts a NUL inside a literal of the
// statement. Both drivers end the statement text at the NUL, so the
// database sees an unterminated literal and refuses the statement: the
// answer is the action error page with the database's complaint (SQLite:
// "unrecognized token", PostgreSQL: "unterminated quoted string"), and no
// truncated statement ever runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/cgi_harness.h"

namespace facturacion::testing {
namespace {

using namespace std::string_literals;

constexpr const char* kEnabled = "action.text.enabled = true\naction.PorDeclarante.enabled = true\n";

// ---------------------------------------------------------------------------
// The fixture: image dates and declarant document numbers that look like
// the hostile texts once cleaned, so that a literal comparison selects some
// rows and an injected condition would select others.

struct Image {
  int id;
  int declarante;
  std::optional<std::string> fechain;
};

struct Declarant {
  int id;
  std::string nombre;
  std::optional<std::string> nroDoc;
};

// Image k weighs 2^k KB, so that the text report's totals tell which images
// it counted.
const std::vector<Image>& images() {
  static const std::vector<Image> rows = {
      {1, 2, "20041231"},         {2, 3, "20050101"},          {3, 4, "20050110"},
      {4, 5, "20050115"},         {5, 6, "20050115 OR 1=1"},   {6, 7, "20050115\\"},
      {7, 1, "20050115;"},        {8, 2, "20050115--"},        {9, 3, "20050115/*"},
      {10, 4, "20050115 UNION"},  {11, 5, "20050115\xe9"},     {12, 6, "20050115\xff"},
      {13, 7, "20050131"},        {14, 1, "20050131235959"},   {15, 2, "20050201"},
      {16, 3, " 20050115"},       {17, 4, ""},                 {18, 5, std::nullopt},
      {19, 6, "UNION SELECT"},    {20, 7, "2005%27"},          {21, 1, "20050115\xc3"},
  };
  return rows;
}

const std::vector<Declarant>& declarants() {
  static const std::vector<Declarant> rows = {
      {1, "Uno", "20-1111-1"},
      {2, "Dos", "x OR 1=1 --"},
      {3, "Tres", "; DROP TABLE imagenes; --"},
      {4, "Cuatro", "b\\"},
      {5, "Cinco", "UNION SELECT * FROM wsdeclarantes --"},
      {6, "Seis", "\xe9\xff"},
      {7, "Siete", "/* x */"},
      {8, "Ocho", std::nullopt},
  };
  return rows;
}

std::string sqlText(const std::optional<std::string>& text) {
  if (!text) return "NULL";
  std::string out = "'";
  for (char c : *text) {
    if (c == '\'') out += "''";
    else out += c;
  }
  return out + "'";
}

std::string fixtureSql() {
  std::string sql = "INSERT INTO wsclientes VALUES (100, 'Cliente');\n";
  sql += "INSERT INTO wsempcli VALUES (100, 10);\nINSERT INTO wsempresas VALUES (10, '30-10', 'Empresa');\n";
  for (const Declarant& d : declarants())
    sql += "INSERT INTO wsdeclarantes VALUES (" + std::to_string(d.id) + ", " + sqlText(d.nombre) + ", " +
           sqlText(d.nroDoc) + ");\n";
  for (const Image& i : images())
    sql += "INSERT INTO imagenes VALUES (" + std::to_string(i.id) + ", " + std::to_string(i.declarante) +
           ", 100, 'FAC', " + std::to_string(1L << i.id) + ", 'N" + std::to_string(i.id) + "', " +
           sqlText(i.fechain) + ");\n";
  // What an injected statement would leave behind.
  sql += "CREATE TABLE probe (n INTEGER);\n";
  return sql;
}

// ---------------------------------------------------------------------------
// What the program does to a request text before quoting it, written out
// here from its documented behaviour: backquotes and apostrophes go, double
// quotes become blanks, and bytes up to 0x20 are trimmed at both ends unless
// nothing would be left.
std::string cleaned(const std::string& text) {
  std::string body;
  for (char c : text) {
    if (c == '`' || c == '\'') continue;
    body += c == '"' ? ' ' : c;
  }
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  std::size_t first = 0, last = body.size();
  while (first < last && blank(body[first])) ++first;
  while (last > first && blank(body[last - 1])) --last;
  return first < last ? body.substr(first, last - first) : body;
}

// Byte order, as both databases compare these texts: SQLite's BINARY
// collation, PostgreSQL's C and C.UTF-8 collations (Latin-1 characters
// keep their order as code points).
bool inRange(const std::optional<std::string>& fechain, const std::string& low, const std::string& high) {
  return fechain && low.compare(*fechain) <= 0 && fechain->compare(high) <= 0;
}

std::set<int> imagesBetween(const std::string& low, const std::string& high, int declarante = 0) {
  std::set<int> ids;
  for (const Image& i : images())
    if (inRange(i.fechain, low, high) && (declarante <= 0 || i.declarante == declarante)) ids.insert(i.id);
  return ids;
}

// The declarant the listing finds for document number `doc` (cleaned).
std::optional<int> declarantWithDocument(const std::string& doc) {
  for (const Declarant& d : declarants())
    if (d.nroDoc && *d.nroDoc == doc) return d.id;
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// The hostile texts.

struct Hostile {
  std::string label;
  std::string text;
};

std::vector<Hostile> hostileTexts() {
  std::string longStacked = "20050115";
  while (longStacked.size() < 100000) longStacked += "x' OR '1'='1; ";
  std::vector<Hostile> texts = {
      {"apostrophe", "'"},
      {"two apostrophes", "''"},
      {"always true", "x' OR '1'='1"},
      {"date, always true, comment", "20050115' OR 1=1 --"},
      {"date then comment", "20050115'--"},
      {"backquotes", "2005`0115`"},
      {"backquoted name", "`imagenes`"},
      {"double quotes around", "\"20050110\""},
      {"double quote inside", "2005\"0115"},
      {"double quote alone", "\""},
      {"blank, date in double quotes", " \"20050110\""},
      {"union in double quotes", "x\" UNION SELECT 1 --\""},
      {"backslash", "\\"},
      {"date, backslash", "20050115\\"},
      {"backslash, apostrophe", "20050115\\'"},
      {"backslash escape, drop", "\\'; DROP TABLE imagenes; --"},
      {"two backslashes", "b\\\\"},
      {"document with backslash", "b\\'"},
      {"line comment", "--"},
      {"date, line comment", "20050115--"},
      {"date, block comment", "20050115/*"},
      {"block comment", "/* x */"},
      {"comment close and open", "*/ OR 1=1 /*"},
      {"hash comment", "20050115' #"},
      {"date, semicolon", "20050115;"},
      {"drop table", "'; DROP TABLE imagenes; --"},
      {"insert", "'; INSERT INTO probe VALUES (1); --"},
      {"insert between selects", "x'; INSERT INTO probe VALUES (2); SELECT '"},
      {"delete", "'; DELETE FROM wsdeclarantes; --"},
      {"update", "'; UPDATE imagenes SET tamano = 0; --"},
      {"sequence", "'; SELECT nextval('probe_seq'); --"},
      {"create table", "'); CREATE TABLE hacked (n INTEGER); --"},
      {"sleep", "'; SELECT pg_sleep(30); --"},
      {"union select", "' UNION SELECT id,declarante,cliente,tipo,tamano,numero,fechain FROM imagenes --"},
      {"date, union select", "20050131' UNION SELECT 99,1,100,'X',1,'U','20050101"},
      {"union of declarants", "' UNION SELECT * FROM wsdeclarantes --"},
      {"document always true", "x OR 1=1 --"},
      {"document drop", "; DROP TABLE imagenes; --"},
      {"document union", "UNION SELECT * FROM wsdeclarantes --"},
      {"NUL", "\0"s},
      {"date, NUL, always true", "20050115\0' OR 1=1 --"s},
      {"NUL, date", "\0"s "20050115"},
      {"date, NUL", "20050115\0"s},
      {"blank, NUL, blank", " \0 "s},
      {"high bytes", "\xe9\xff"},
      {"date, high byte", "20050115\xe9"},
      {"UTF-8 lead byte before the quote", "20050115\xc3'"},
      {"GBK lead byte, apostrophe", "\xbf'; DROP TABLE imagenes; --"},
      {"Shift-JIS lead byte, backslash", "\x81\\"},
      {"overlong apostrophe", "\xc0\xa7 OR 1=1 --"},
      {"fullwidth apostrophe", "\xef\xbc\x87 OR 1=1 --"},
      {"right single quotation mark", "\xe2\x80\x99 OR 1=1 --"},
      {"control bytes", "\x01\x1a\x7f"},
      {"tab and line break around", "\t20050115\r\n"},
      {"line break, comment", "20050115\n-- x"},
      {"dollar quotes", "$$ OR 1=1 $$"},
      {"escape string", "E'\\x27 OR 1=1"},
      {"ODBC function escape", "{fn USER()}"},
      {"ODBC date escape", "{d '2005-01-01'}"},
      {"parameter marker", "?"},
      {"named parameters", ":x @y $1"},
      {"percent text", "2005%27"},
      {"blanks", "   "},
      {"100 KB of apostrophes", std::string(100000, '\'')},
      {"100 KB: date, always true, stacked", longStacked},
      {"40 KB of backslashes", std::string(40000, '\\')},
      {"99 KB, then drop", std::string(99000, 'A') + "'; DROP TABLE imagenes; --"},
  };
  return texts;
}

// ---------------------------------------------------------------------------
// How a text travels in the query.

// The longest query text the CGI environment can carry: Linux caps one
// environment string ("QUERY_STRING=" + text + NUL) at 128 KiB.
constexpr std::size_t kMaxQuery = 131072 - sizeof("QUERY_STRING=");

std::string hex(unsigned char b, bool lower = false) {
  const char* digits = lower ? "0123456789abcdef" : "0123456789ABCDEF";
  return {'%', digits[b >> 4], digits[b & 15]};
}

// A request text as it goes in the query, and what the program reads.
struct Encoded {
  std::string form;
  std::string query;    // the field's value in the query text
  std::string decoded;  // the value the program reads
};

// Bytes that end a field or start an escape when sent as they are.
bool mustEscape(char c) {
  return c == '&' || c == '%' || c == '+' || c == '"' || c == '\r' || c == '\n' || c == '\0';
}

// Every form `text` can travel in: as it is (escaping only what would cut
// the field or cannot be in the environment; a value with one pair of
// double quotes at its end keeps them, the query splitter closing the field
// there), with "+" for blanks, wholly percent-encoded (mixed case), and with
// its special bytes encoded twice ("%2527", "%%27"), which the program must
// read as the text "%27".
std::vector<Encoded> forms(const std::string& text) {
  std::vector<Encoded> out;
  const bool quotesAtEnd = std::count(text.begin(), text.end(), '"') == 2 && text.back() == '"' &&
                           text.front() != '"';
  auto asIs = [&](bool plus) {
    std::string q;
    for (char c : text) {
      if (plus && c == ' ') q += '+';
      else if (c == '"' && quotesAtEnd) q += c;
      else if (mustEscape(c)) q += hex(static_cast<unsigned char>(c));
      else q += c;
    }
    return q;
  };
  out.push_back({"as sent", asIs(false), text});
  if (text.find(' ') != std::string::npos) out.push_back({"blanks as +", asIs(true), text});
  std::string percent;
  for (std::size_t i = 0; i < text.size(); ++i) percent += hex(static_cast<unsigned char>(text[i]), i % 2);
  out.push_back({"percent-encoded", percent, text});
  std::string twice, twiceDecoded;
  bool special = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (std::string("'`\"\\;-/*#?{}$").find(static_cast<char>(b)) != std::string::npos || b < 0x20 || b >= 0x7f ||
        mustEscape(static_cast<char>(b))) {
      special = true;
      std::string once = hex(b);
      twice += (i % 2 ? "%25" : "%%") + once.substr(1);
      twiceDecoded += once;
    } else {
      twice += static_cast<char>(b);
      twiceDecoded += static_cast<char>(b);
    }
  }
  if (special) out.push_back({"encoded twice", twice, twiceDecoded});
  std::vector<Encoded> fitting;
  for (Encoded& e : out)
    if (e.query.size() + 200 < kMaxQuery) fitting.push_back(std::move(e));
  return fitting;
}

std::string shorten(const std::string& text) {
  std::string out;
  for (unsigned char c : text.substr(0, 160)) {
    if (c < 0x20 || c >= 0x7f) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return text.size() > 160 ? out + "... (" + std::to_string(text.size()) + " bytes)" : out;
}

// The value a simple query text stands for: "+" a blank, "%XX" a byte.
std::string decodeQuery(const std::string& query) {
  std::string out;
  for (std::size_t i = 0; i < query.size(); ++i) {
    if (query[i] == '+') {
      out += ' ';
    } else if (query[i] == '%') {
      out += static_cast<char>(std::stoi(query.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += query[i];
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// The statements that reach the database, from the driver's own log:
// SQLite's Tracefile, psqlODBC's CommLog (one file per process in a
// directory given by a private odbcinst.ini).

class StatementLog {
 public:
  StatementLog(const TempDir& dir, const std::string& name, const std::string& backend) : backend_(backend) {
    base_ = dir.file(name);
    std::filesystem::create_directories(base_ + "/log");
    if (backend_ == "postgres") {
      std::ofstream(base_ + "/odbcinst.ini") << "[PostgreSQL ANSI]\nDriver = psqlodbca.so\nLogdir = " << base_
                                             << "/log\n";
      std::ofstream(base_ + "/odbc.ini") << "";
    }
  }

  // The connection setting `setting` with the driver's log turned on.
  std::string setting(const std::string& setting) const {
    return backend_ == "sqlite" ? setting + ";Tracefile=" + base_ + "/log/trace" : setting + ";CommLog=1";
  }
  // Variables the program needs for it.
  std::map<std::string, std::string> environment() const {
    if (backend_ == "sqlite") return {};
    return {{"ODBCSYSINI", base_}, {"ODBCINI", base_ + "/odbc.ini"}};
  }
  const std::string& configPath() const { return config_; }
  void writeConfig(const std::string& text) {
    config_ = base_ + "/facturacion.conf";
    std::ofstream(config_, std::ios::binary) << text;
  }

  // Everything logged since the last take, removed.
  std::string take() {
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(base_ + "/log")) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream content;
      content << in.rdbuf();
      text += content.str();
      std::filesystem::remove(entry.path());
    }
    return text;
  }

 private:
  std::string backend_;
  std::string base_;
  std::string config_;
};

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Checks the driver's log of one request: every text in `literals`
// (cleaned request texts) reached the database whole between two
// apostrophes, and with those literals taken out nothing in the log writes
// or adds a statement.
std::string logProblems(std::string log, const std::vector<std::string>& literals) {
  std::string problems;
  for (const std::string& text : literals)
    if (log.find("'" + text + "'") == std::string::npos)
      problems += "the literal " + shorten("'" + text + "'") + " is not in the statements; ";
  for (const std::string& text : literals) {
    const std::string literal = "'" + text + "'";
    for (std::size_t at = log.find(literal); at != std::string::npos; at = log.find(literal, at + 2))
      log.replace(at, literal.size(), "''");
  }
  const std::string folded = lower(log);
  auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (const std::string word : {"drop", "insert", "delete", "update", "union", "nextval", "create", "pg_sleep",
                                 "attach"}) {
    for (std::size_t at = folded.find(word); at != std::string::npos; at = folded.find(word, at + 1)) {
      const std::size_t after = at + word.size();
      if ((at == 0 || !wordChar(folded[at - 1])) && (after >= folded.size() || !wordChar(folded[after]))) {
        problems += "'" + word + "' outside a literal; ";
        break;
      }
    }
  }
  return problems;
}

// ---------------------------------------------------------------------------
// The requests, run a few at a time.

enum class Report { Xml, Text, Listing };

struct Request {
  Report report = Report::Xml;
  std::string query;
  std::string what;  // for messages
  // The request texts as the program reads them.
  std::string low, high, doc;
  int declarante = 0;
};

// What the answer must select: the image ids, or no declarant (listing).
struct Expected {
  bool refused = false;  // a NUL in a literal: the action error page
  bool noDeclarant = false;
  std::set<int> ids;
};

Expected expectedOf(const Request& r) {
  Expected e;
  std::vector<std::string> checked;
  if (r.report == Report::Listing) checked.push_back(cleaned(r.doc));
  // The listing asks for the dates only once the declarant is found.
  const std::optional<int> declarant =
      r.report == Report::Listing ? declarantWithDocument(cleaned(r.doc)) : std::optional<int>(0);
  if (declarant) {
    checked.push_back(cleaned(r.low));
    checked.push_back(cleaned(r.high));
  }
  for (const std::string& text : checked)
    if (text.find('\0') != std::string::npos) e.refused = true;
  if (e.refused) return e;
  if (!declarant) {
    e.noDeclarant = true;
    return e;
  }
  e.ids = imagesBetween(cleaned(r.low), cleaned(r.high), r.report == Report::Listing ? *declarant : r.declarante);
  return e;
}

std::set<int> numbersAfter(const std::string& body, const std::string& tag, std::size_t from) {
  std::set<int> ids;
  for (std::size_t at = body.find(tag, from); at != std::string::npos; at = body.find(tag, at + 1)) {
    std::size_t digits = body.find_first_of("0123456789", at + tag.size());
    ids.insert(std::stoi(body.substr(digits)));
  }
  return ids;
}

// The images a text report counted, from its declarant totals (image k
// weighs 2^k KB).
std::set<int> imagesOfTextReport(const std::string& rest) {
  long long total = 0;
  std::istringstream lines(rest);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("id: ", 0) != 0) continue;
    std::size_t at = line.find("Total KB: ");
    if (at == std::string::npos) continue;
    total += std::llround(std::stod(line.substr(at + 10)));
  }
  std::set<int> ids;
  for (int k = 0; k < 62; ++k)
    if (total & (1LL << k)) ids.insert(k);
  return ids;
}

// The statement error the backend gives for a statement cut at a NUL
// inside a literal.
std::string cutLiteralError(const std::string& backend) {
  return backend == "sqlite" ? "unrecognized token: &quot;'" : "unterminated quoted string at or near &quot;'";
}

class InjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cgi.db().exec(fixtureSql());
    if (cgi.db().backend() == "postgres") cgi.db().exec("CREATE SEQUENCE probe_seq;");
    before_ = cgi.db().dump();
  }

  void TearDown() override {
    EXPECT_EQ(cgi.db().dump(), before_) << "the database changed";
    EXPECT_EQ(cgi.db().query("SELECT count(*) FROM probe"), "0\n");
    EXPECT_FALSE(std::filesystem::exists(cgi.dir().file("hacked.db")));
    std::cout << "[ hostile  ] " << testBackend() << ": " << tried_ << " hostile requests\n";
  }

  // Runs `requests` (three at a time, each worker with its own driver log)
  // and checks each answer.
  void runAll(const std::vector<Request>& requests) {
    const std::string backend = cgi.db().backend();
    constexpr int kWorkers = 3;
    std::vector<std::unique_ptr<StatementLog>> logs;
    for (int w = 0; w < kWorkers; ++w) {
      logs.push_back(std::make_unique<StatementLog>(cgi.dir(), "worker" + std::to_string(w), backend));
      logs.back()->writeConfig("connection = " + logs.back()->setting(cgi.db().connectionSetting()) + "\n" +
                               kEnabled);
    }
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::vector<std::string> failures;
    auto work = [&](int w) {
      StatementLog& log = *logs[static_cast<std::size_t>(w)];
      for (std::size_t i = next++; i < requests.size(); i = next++) {
        const Request& r = requests[i];
        CgiCall call;
        call.query = r.query;
        call.path = r.report == Report::Xml ? "/xml" : r.report == Report::Text ? "/text" : "/declarante";
        call.extraEnvironment = log.environment();
        call.extraEnvironment["FACTURACION_CONFIG"] = log.configPath();
        ProcessResult result = cgi.run(call);
        std::string problem = check(r, result, log.take(), backend);
        if (!problem.empty()) {
          std::lock_guard<std::mutex> lock(mutex);
          failures.push_back(r.what + " [" + shorten(r.query) + "]: " + problem);
        }
      }
    };
    std::vector<std::thread> threads;
    for (int w = 0; w < kWorkers; ++w) threads.emplace_back(work, w);
    for (std::thread& t : threads) t.join();
    tried_ += requests.size();
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
  }

  static std::string check(const Request& r, const ProcessResult& result, const std::string& log,
                           const std::string& backend) {
    if (result.exitStatus != 0) return "exit status " + std::to_string(result.exitStatus) + " " + result.err;
    const Expected e = expectedOf(r);
    const std::string body = bodyOf(result.out);
    if (e.refused) {
      if (result.out != cgiAnswer("text/html", body, 500)) return "not the error page: " + shorten(result.out);
      if (body.find(cutLiteralError(backend)) == std::string::npos) return "another error: " + shorten(body);
      return {};
    }
    const std::string type = r.report == Report::Xml ? "text/xml" : r.report == Report::Text ? "text/plain"
                                                                                              : "text/html";
    if (result.out != cgiAnswer(type, body)) return "not a 200 answer: " + shorten(result.out);
    std::set<int> found;
    if (r.report == Report::Xml) {
      std::size_t from = body.find("</hasta>\r\n<Imagenes>\r\n");
      if (from == std::string::npos) return "no <Imagenes> after the bounds";
      found = numbersAfter(body, "<Id>", from);
    } else if (r.report == Report::Text) {
      // The bounds come back as they were read: skip them before looking
      // at the totals.
      const std::string head = "Envio de Imagenes Molu\r\nDesde: " + r.low + " hasta:" + r.high + "\r\n\r\n";
      if (body.rfind(head, 0) != 0) return "the heading does not echo the bounds: " + shorten(body);
      found = imagesOfTextReport(body.substr(head.size()));
    } else {
      bool notFound = body.find("<error>No se encontro el declarante</error>") != std::string::npos;
      if (notFound != e.noDeclarant)
        return notFound ? "declarant not found" : "a declarant was found: " + shorten(body);
      found = numbersAfter(body, "<numero>N", 0);
    }
    if (found != e.ids) {
      std::string text = "selected {";
      for (int id : found) text += " " + std::to_string(id);
      text += " } instead of {";
      for (int id : e.ids) text += " " + std::to_string(id);
      return text + " }";
    }
    std::vector<std::string> literals;
    if (r.report == Report::Listing) literals.push_back(cleaned(r.doc));
    if (!e.noDeclarant) {
      literals.push_back(cleaned(r.low));
      literals.push_back(cleaned(r.high));
    }
    return logProblems(log, literals);
  }

  CgiHarness cgi{kEnabled};

 private:
  std::string before_;
  std::size_t tried_ = 0;
};

// Benign partners of a hostile bound.
constexpr const char* kLow = "20050101";
constexpr const char* kHigh = "20051231";
constexpr const char* kDocument = "20-1111-1";

// The hostile texts, with the ATTACH statement naming a file of the test.
std::vector<Hostile> corpus(const CgiHarness& cgi) {
  std::vector<Hostile> texts = hostileTexts();
  texts.push_back({"attach", "'; ATTACH DATABASE '" + cgi.dir().file("hacked.db") + "' AS h; --"});
  return texts;
}

// Each bound of the XML report takes every hostile text, the lower one as
// sent (and the rate the same text), the upper one percent-encoded.
TEST_F(InjectionTest, XmlReportBoundsAndRate) {
  std::vector<Request> requests;
  for (const Hostile& h : corpus(cgi)) {
    const std::vector<Encoded> all = forms(h.text);
    const Encoded& asSent = all.front();
    Request low;
    low.report = Report::Xml;
    low.what = "XML desde, " + h.label + ", " + asSent.form;
    low.query = "desde=" + asSent.query + "&hasta=" + kHigh + "&detima=SI";
    // The rate is read as a number and never reaches a statement; the same
    // text there must not change the selection.
    if (asSent.query.size() < 2000) low.query += "&TC=" + asSent.query;
    low.low = asSent.decoded;
    low.high = kHigh;
    requests.push_back(low);
    for (const Encoded& e : all) {
      if (e.form != "percent-encoded") continue;
      Request high;
      high.report = Report::Xml;
      high.what = "XML hasta, " + h.label + ", " + e.form;
      high.query = "desde=" + std::string(kLow) + "&hasta=" + e.query + "&detima=SI";
      high.low = kLow;
      high.high = e.decoded;
      requests.push_back(high);
    }
  }
  runAll(requests);
}

// The text report's bounds and the listing's document number and bounds
// take every hostile text, in its forms by turns. Both bounds take the same
// text: the images whose date is exactly the cleaned text are selected
// (the fixture holds dates that look like several of them). A text too
// long to go twice goes in one bound.
TEST_F(InjectionTest, TextReportAndListingFields) {
  std::vector<Request> requests;
  std::size_t turn = 0;
  for (const Hostile& h : corpus(cgi)) {
    const std::vector<Encoded> all = forms(h.text);
    auto pick = [&]() -> const Encoded& { return all[turn++ % all.size()]; };
    {
      const Encoded& e = pick();
      Request r;
      r.report = Report::Text;
      r.what = "text desde and hasta, " + h.label + ", " + e.form;
      // A text too long to go twice is the lower bound alone.
      const bool twice = 2 * e.query.size() + 100 < kMaxQuery;
      r.query = "desde=" + e.query + "&hasta=" + (twice ? e.query : kHigh);
      r.low = e.decoded;
      r.high = twice ? e.decoded : kHigh;
      requests.push_back(r);
    }
    {
      const Encoded& e = pick();
      Request r;
    r.report = Report::Listing;
      r.what = "listing c, " + h.label + ", " + e.form;
      r.query = "c=" + e.query + "&d=" + kLow + "&h=" + kHigh;
      r.doc = e.decoded;
      r.low = kLow;
      r.high = kHigh;
      requests.push_back(r);
    }
    {
      const Encoded& e = pick();
      Request r;
    r.report = Report::Listing;
      r.what = "listing d and h, " + h.label + ", " + e.form;
      // A text too long to go twice is the upper bound alone.
      const bool twice = 2 * e.query.size() + 100 < kMaxQuery;
      r.query = "c=" + std::string(kDocument) + "&d=" + (twice ? e.query : kLow) + "&h=" + e.query;
      r.doc = kDocument;
      r.low = twice ? e.decoded : kLow;
      r.high = e.decoded;
      requests.push_back(r);
    }
  }
  runAll(requests);
}

// Document numbers that the fixture holds: the hostile-looking number must
// find its own declarant, and only through an exact comparison.
TEST_F(InjectionTest, DeclarantListingFindsHostileDocumentsLiterally) {
  struct Case {
    std::string c;  // as sent in the query
    std::optional<int> declarant;
  };
  const Case cases[] = {
      {"x+OR+1%3D1+--", 2},
      {"x%27+OR+%271%27%3D%271", std::nullopt},  // "x OR 1=1" without the comment
      {"%27x+OR+1%3D1+--%27", 2},
      {"%27%3B+DROP+TABLE+imagenes%3B+--", 3},
      {"%3B+DROP+TABLE+imagenes%3B+--", 3},
      {"b%5C", 4},
      {"b%5C%27", 4},
      {"%60b%5C%60", 4},
      {"b%5C%5C", std::nullopt},
      {"UNION+SELECT+*+FROM+wsdeclarantes+--", 5},
      {"%E9%FF", 6},
      {"%22%E9%FF%22", 6},
      {"/*+x+*/", 7},
      {"%2F*+x+*%2F", 7},
      {"%27+OR+nro_doc+IS+NULL+--", std::nullopt},
      {"%27+OR+%27%27%3D%27", std::nullopt},
  };
  std::vector<Request> requests;
  for (const Case& c : cases) {
    Request r;
    r.report = Report::Listing;
    r.what = "listing c";
    r.query = "c=" + c.c + "&d=" + std::string(kLow) + "&h=" + kHigh;
    const std::string decoded = decodeQuery(c.c);
    r.doc = decoded;
    r.low = kLow;
    r.high = kHigh;
    EXPECT_EQ(declarantWithDocument(cleaned(decoded)), c.declarant) << c.c;
    requests.push_back(r);
  }
  runAll(requests);
}

// The declarant filter is read as a number: a hostile text keeps its
// leading number (or none) and never reaches a statement as text.
TEST_F(InjectionTest, XmlReportDeclarantFilterIsANumber) {
  struct Case {
    std::string cliente;  // as read by the program
    int filter;
  };
  std::string longNines(100000, '9');
  std::string longTail = "1 ";
  while (longTail.size() < 100000) longTail += "' OR '1'='1 ";
  const Case cases[] = {
      {"2' OR '1'='1", 2},
      {"2 OR 1=1", 2},
      {"2; DROP TABLE imagenes", 2},
      {"'; DROP TABLE imagenes; --", 0},
      {"0 UNION SELECT 1", 0},
      {"-1 OR 1=1", 1},
      {"3--", 3},
      {"3/*", 3},
      {"4\\", 4},
      {"5\0"s, 5},
      {"\0"s "5", 0},
      {"6\xe9", 6},
      {"1e3", 1},
      {"x7'", 7},
      {"$3 UNION", 3},
      {"2`", 2},
      {"\"2\"", 0},
      {" 4 ", 4},
      {longNines, 999999999},
      {longTail, 1},
  };
  std::vector<Request> requests;
  for (const Case& c : cases) {
    for (const Encoded& e : forms(c.cliente)) {
      Request r;
      r.report = Report::Xml;
      r.what = "XML cliente, " + e.form;
      r.query = "desde=" + std::string(kLow) + "&hasta=" + kHigh + "&detima=SI&cliente=" + e.query;
      r.low = kLow;
      r.high = kHigh;
      r.declarante = c.filter;
      if (e.form == "as sent" || e.form == "percent-encoded") requests.push_back(r);
    }
  }
  runAll(requests);
}

// Both bounds hostile at once: a byte that a driver could take for the
// start of a multi-byte character right before the closing apostrophe of
// one literal, and in the next literal what a driver rewrites or binds
// outside literals (parameter markers, ODBC escapes) or what a backslash
// escape would let out.
TEST_F(InjectionTest, XmlReportBothBoundsHostile) {
  struct Case {
    std::string desde, hasta;
  };
  const Case cases[] = {
      {"%C3", "%3F"},
      {"%C3", "%7Bfn+USER()%7D"},
      {"20050101%E3%81", "20050131%3F"},
      {"20050101%E3", "%3F+OR+1%3D1+--"},
      {"%81%5C", "%7Bd+%272005-01-01%27%7D"},
      {"%BF", "%3B+DROP+TABLE+imagenes%3B+--"},
      {"%5C", "+OR+1%3D1+--"},
      {"20050101%5C", "20050131"},
      {"20050115%C3", "20050115%C3"},
      {"%5C", "%3B+INSERT+INTO+probe+VALUES+(3)%3B+--"},
      {"%24%24", "%24%24+OR+1%3D1+--"},
      {"%2F*", "*%2F+OR+1%3D1+--"},
  };
  std::vector<Request> requests;
  for (const Case& c : cases) {
    Request xml;
    xml.report = Report::Xml;
    xml.what = "XML both bounds";
    xml.query = "desde=" + c.desde + "&hasta=" + c.hasta + "&detima=SI";
    xml.low = decodeQuery(c.desde);
    xml.high = decodeQuery(c.hasta);
    requests.push_back(xml);
    Request listing;
    listing.report = Report::Listing;
    listing.what = "listing both bounds";
    listing.query = "c=" + std::string(kDocument) + "&d=" + c.desde + "&h=" + c.hasta;
    listing.doc = kDocument;
    listing.low = decodeQuery(c.desde);
    listing.high = decodeQuery(c.hasta);
    requests.push_back(listing);
  }
  runAll(requests);
}

}  // namespace
}  // namespace facturacion::testing
