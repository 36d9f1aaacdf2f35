#include "data/odbc_connection.h"

#include "data/connection_setting.h"
#include "util/errors.h"
#include "util/text_case.h"

namespace facturacion {
namespace {

// Replaces every occurrence of `secret` in `text` by asterisks.
std::string scrub(std::string text, const std::string& secret) {
  if (secret.empty()) return text;
  for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 4))
    text.replace(at, secret.size(), "****");
  return text;
}

}  // namespace

OdbcConnection::OdbcConnection() {
  env_ = std::make_unique<OdbcHandle>(SQL_HANDLE_ENV, SQLHANDLE{});
  env_->check(SQLSetEnvAttr(env_->get(), SQL_ATTR_ODBC_VERSION,
                            reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
              "SQLSetEnvAttr");
  dbc_ = std::make_unique<OdbcHandle>(SQL_HANDLE_DBC, env_->get());
}

OdbcConnection::~OdbcConnection() {
  if (connected_) SQLDisconnect(dbc_->get());
}

void OdbcConnection::open(std::string_view setting) {
  OdbcConnectionString odbc = toOdbcConnectionString(setting);
  SQLSMALLINT outLength = 0;
  SQLRETURN rc = SQLDriverConnect(dbc_->get(), nullptr,
                                  reinterpret_cast<SQLCHAR*>(odbc.text.data()),
                                  SQL_NTS, nullptr, 0,
                                  &outLength, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) {
    std::string message = odbcDiagnostic(SQL_HANDLE_DBC, dbc_->get());
    if (message.empty()) message = "Could not connect to the database";
    throw EOleException(scrub(std::move(message), odbc.password));
  }
  connected_ = true;
  startSession();
}

void OdbcConnection::startSession() {
  SQLUSMALLINT activities = 1;
  if (SQL_SUCCEEDED(SQLGetInfo(dbc_->get(), SQL_MAX_CONCURRENT_ACTIVITIES, &activities, sizeof activities, nullptr)))
    concurrentStatements_ = activities != 1;

  char name[64] = {0};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(dbc_->get(), SQL_DBMS_NAME, name, sizeof name, &length))) return;
  if (!equalsIgnoringCase(std::string_view(name), "PostgreSQL")) return;
  // PostgreSQL converts text to the client encoding, which its driver takes
  // from the process locale; the documents are Latin-1 whatever the locale.
  // Quoted texts in the statements rely on the standard reading of string
  // literals, where only the apostrophe ends one: with the server's
  // standard_conforming_strings off a backslash would escape the closing
  // apostrophe and let a request's text out of its literal.
  OdbcHandle statement(SQL_HANDLE_STMT, dbc_->get());
  for (std::string set : {"SET client_encoding TO 'LATIN1'", "SET standard_conforming_strings TO on"})
    statement.check(SQLExecDirect(statement.get(), reinterpret_cast<SQLCHAR*>(set.data()), SQL_NTS),
                    "SQLExecDirect");
}

}  // namespace facturacion
