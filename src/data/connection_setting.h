// Translates the connection setting (an OLE DB style "key=value;..." text)
// into an ODBC connection string for SQLDriverConnect.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace facturacion {

// The connection setting used when the configuration names none.
inline constexpr std::string_view kDefaultConnectionSetting =
    "Provider=MSDASQL.1;Password=;Persist Security Info=True;User ID=sysdba;Data Source=MOLU";

// Gives the key=value pairs of `setting` in order, read by the ODBC rules:
// pairs split at ";", blanks around keys trimmed, a value in braces may hold
// ";" ("}}" inside braces is one "}"). Pairs without "=" are dropped.
std::vector<std::pair<std::string, std::string>> parseConnectionPairs(std::string_view setting);

// An ODBC connection string and the password it carries (kept so that error
// messages can be scrubbed of it).
struct OdbcConnectionString {
  std::string text;
  std::string password;
};

// Maps `setting` onto ODBC: "Data Source" to DSN, "User ID" to UID,
// "Password" to PWD (these first, in that order), "Provider" and "Persist
// Security Info" dropped, every other pair passed through, then
// "NoCreat=1" (the SQLite driver's switch against creating a missing
// database file). Values holding ";", "{" or "}" are braced. Never fails.
OdbcConnectionString toOdbcConnectionString(std::string_view setting);

}  // namespace facturacion
