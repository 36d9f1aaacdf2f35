/*
 * Loads the key = value configuration file. The whole file is read into memory first, then parsed
 * line by line into a Settings that starts from its defaults. Every problem is thrown as
 * EConfigError carrying the file path and, for content problems, the line number.
 */
#include "web/settings.h"

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <set>
#include <sstream>

#include "data/connection_setting.h"
#include "util/errors.h"

namespace facturacion {
namespace {

// Strips blanks, tabs and CR from both ends, so a file with CRLF line ends reads like one with LF.
// An all-blank line gives an empty string and is skipped by the caller.
std::string trim(const std::string& s) {
  std::size_t begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  std::size_t end = s.find_last_not_of(" \t\r");
  return s.substr(begin, end - begin + 1);
}

}  // namespace

Settings loadSettings(const std::string& path) {
  std::string content;
  {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
      int error = errno;
      throw EConfigError("Configuration file " + path + " cannot be read: " + std::strerror(error));
    }
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.append(chunk, got);
    // errno is taken before fclose, which may change it. A read error throws only after the file
    // is closed.
    int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error) throw EConfigError("Configuration file " + path + " cannot be read: " + std::strerror(error));
  }
  std::istringstream buffer(content);

  Settings settings;
  settings.connection = std::string(kDefaultConnectionSetting);
  std::set<std::string> seen;
  std::string line;
  // Counts every physical line, comments and blanks included, so the numbers in messages match the
  // file as shown in an editor.
  int number = 0;
  auto fail = [&](const std::string& problem) {
    throw EConfigError("Configuration file " + path + ", line " + std::to_string(number) + ": " + problem);
  };
  while (std::getline(buffer, line)) {
    ++number;
    std::string text = trim(line);
    if (text.empty() || text[0] == '#') continue;
    std::size_t eq = text.find('=');
    if (eq == std::string::npos) fail("expected key = value");
    std::string key = trim(text.substr(0, eq));
    std::string value = trim(text.substr(eq + 1));
    if (key.empty()) fail("expected key = value");
    auto boolean = [&](bool& target) {
      if (value == "true") target = true;
      else if (value == "false") target = false;
      else fail("bad value for key '" + key + "' (expected true or false)");
    };
    if (key == "connection") {
      settings.connection = value;
    } else if (key == "action.text.enabled") {
      boolean(settings.textEnabled);
    } else if (key == "action.PorDeclarante.enabled") {
      boolean(settings.porDeclaranteEnabled);
    } else if (key == "date.order") {
      if (value == "dmy") settings.date.order = DateOrder::DayMonthYear;
      else if (value == "mdy") settings.date.order = DateOrder::MonthDayYear;
      else if (value == "ymd") settings.date.order = DateOrder::YearMonthDay;
      else fail("bad value for key 'date.order' (expected dmy, mdy or ymd)");
    } else if (key == "date.separator") {
      if (value.size() != 1) fail("bad value for key 'date.separator' (expected one character)");
      settings.date.separator = value[0];
    } else {
      fail("unknown key '" + key + "'");
    }
    // The key is checked for repetition only after its value was accepted. A second valid line for
    // the same key still fails here, and the message names that second line.
    if (!seen.insert(key).second) fail("key '" + key + "' is given twice");
  }
  return settings;
}

}  // namespace facturacion
