/*
 * Reads an OLE DB style connection setting into ordered key=value pairs and rewrites them as an
 * ODBC connection string. parseConnectionPairs splits the setting and unescapes braced values.
 * toOdbcConnectionString renames the known keys, re-escapes values through braceIfNeeded and
 * appends NoCreat=1, returning the password beside the text.
 */
#include "data/connection_setting.h"

#include "util/text_case.h"

namespace facturacion {
namespace {

// Strips spaces and tabs only, not other control bytes.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Example: a;b} gives {a;b}}}, each closing brace doubled so that parseConnectionPairs reads the
// same value back.
std::string braceIfNeeded(const std::string& value) {
  if (value.find_first_of(";{}") == std::string::npos) return value;
  std::string out = "{";
  for (char c : value) {
    out += c;
    if (c == '}') out += '}';
  }
  out += '}';
  return out;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> parseConnectionPairs(std::string_view setting) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t i = 0;
  while (i < setting.size()) {
    std::size_t eq = setting.find_first_of("=;", i);
    if (eq == std::string_view::npos || setting[eq] == ';') {
      // A piece without "=": nothing to pass on.
      i = eq == std::string_view::npos ? setting.size() : eq + 1;
      continue;
    }
    std::string key(trim(setting.substr(i, eq - i)));
    std::size_t v = eq + 1;
    while (v < setting.size() && setting[v] == ' ') ++v;
    std::string value;
    if (v < setting.size() && setting[v] == '{') {
      std::size_t j = v + 1;
      // An unclosed brace takes the rest of the setting as the value.
      while (j < setting.size()) {
        if (setting[j] == '}') {
          if (j + 1 < setting.size() && setting[j + 1] == '}') {
            value += '}';
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        value += setting[j++];
      }
      // Text after the closing brace up to the next ; is dropped: Pwd={a}}b}x;Uid=u gives Pwd the
      // value a}b.
      std::size_t end = setting.find(';', j);
      i = end == std::string_view::npos ? setting.size() : end + 1;
    } else {
      std::size_t end = setting.find(';', eq + 1);
      if (end == std::string_view::npos) end = setting.size();
      value = std::string(trim(setting.substr(eq + 1, end - eq - 1)));
      i = end + 1;
    }
    // An empty key, as in =x, drops the pair; an empty value is kept.
    if (!key.empty()) pairs.emplace_back(std::move(key), std::move(value));
  }
  return pairs;
}

OdbcConnectionString toOdbcConnectionString(std::string_view setting) {
  std::string dsn, uid, pwd, rest;
  bool haveDsn = false, haveUid = false, havePwd = false;
  for (auto& [key, value] : parseConnectionPairs(setting)) {
    if (equalsIgnoringCase(key, "Provider") || equalsIgnoringCase(key, "Persist Security Info")) continue;
    if (equalsIgnoringCase(key, "Data Source")) {
      if (!haveDsn) dsn = value, haveDsn = true;
    } else if (equalsIgnoringCase(key, "User ID")) {
      if (!haveUid) uid = value, haveUid = true;
    } else if (equalsIgnoringCase(key, "Password")) {
      if (!havePwd) pwd = value, havePwd = true;
    } else {
      // A raw PWD pair is passed through as it is, but its value is still remembered as the
      // password while no Password pair has come.
      if (equalsIgnoringCase(key, "PWD") && !havePwd) pwd = value;
      rest += key + "=" + braceIfNeeded(value) + ";";
    }
  }
  OdbcConnectionString out;
  // The default setting gives DSN=MOLU;UID=sysdba;PWD=;NoCreat=1; because an empty Password still
  // counts as present.
  if (haveDsn) out.text += "DSN=" + braceIfNeeded(dsn) + ";";
  if (haveUid) out.text += "UID=" + braceIfNeeded(uid) + ";";
  if (havePwd) out.text += "PWD=" + braceIfNeeded(pwd) + ";";
  out.text += rest;
  // The program only reads: the SQLite driver must not create an empty
  // database where the configured file is missing. Other drivers ignore
  // the key; a setting may still name it itself (the first one counts).
  out.text += "NoCreat=1;";
  out.password = pwd;
  return out;
}

}  // namespace facturacion
