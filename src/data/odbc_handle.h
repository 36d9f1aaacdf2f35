// Owns one ODBC handle (environment, connection or statement) and checks
// ODBC return codes, turning the driver's diagnostics into EOleException.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>

namespace facturacion {

// Gives the driver's first diagnostic message for `handle`, or the empty
// text when it has none. Never fails.
std::string odbcDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle);

// Throws EOleException with the handle's diagnostic message (or `what`
// when the driver gave none) unless `rc` is a success code.
void checkOdbc(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* what);

// One ODBC handle, freed by the destructor (which never throws).
class OdbcHandle {
 public:
  // Allocates a handle of `type` under `parent` (SQL_NULL_HANDLE for an
  // environment). Throws EOleException when the driver manager refuses.
  OdbcHandle(SQLSMALLINT type, SQLHANDLE parent);
  ~OdbcHandle();
  OdbcHandle(const OdbcHandle&) = delete;
  OdbcHandle& operator=(const OdbcHandle&) = delete;

  SQLHANDLE get() const { return handle_; }
  SQLSMALLINT type() const { return type_; }

  // Throws EOleException with this handle's diagnostics unless `rc` succeeded.
  void check(SQLRETURN rc, const char* what) const { checkOdbc(rc, type_, handle_, what); }

 private:
  SQLSMALLINT type_;
  SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

}  // namespace facturacion
