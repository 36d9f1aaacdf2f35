// The start-up floor of the benchmark: a minimal program that connects
// through the same ODBC data source as facturacion (its connection
// setting, mapped the same way) and exits.
//
//   connect_only 'Driver=SQLite3;Database=/path/file.db'
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <string>

#include "data/connection_setting.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: connect_only CONNECTION-SETTING\n");
    return 2;
  }
  std::string odbc = facturacion::toOdbcConnectionString(argv[1]).text;
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(odbc.data()), SQL_NTS, nullptr, 0,
                                  nullptr, SQL_DRIVER_NOPROMPT);
  int status = SQL_SUCCEEDED(rc) ? 0 : 1;
  if (status == 0) SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  if (status) std::fprintf(stderr, "connect_only: cannot connect\n");
  return status;
}
