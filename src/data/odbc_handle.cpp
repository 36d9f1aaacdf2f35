/*
 * Wraps ODBC allocation and return-code checks. checkOdbc and OdbcHandle::check turn a failed code
 * into EOleException carrying odbcDiagnostic's text, and the handle class frees what it allocated.
 */
#include "data/odbc_handle.h"

#include <algorithm>

#include "util/errors.h"

namespace facturacion {

std::string odbcDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle) {
  if (handle == SQL_NULL_HANDLE) return {};
  SQLCHAR state[6] = {0};
  SQLINTEGER nativeError = 0;
  SQLSMALLINT length = 0;
  // The first record is read into 512 bytes; a longer message is read again into length+1 bytes,
  // so a 700-character message is retried with 701 and kept whole.
  std::string message(512, '\0');
  SQLRETURN rc = SQLGetDiagRec(handleType, handle, 1, state, &nativeError,
                               reinterpret_cast<SQLCHAR*>(message.data()),
                               static_cast<SQLSMALLINT>(message.size()), &length);
  if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
    message.assign(static_cast<std::size_t>(length) + 1, '\0');
    rc = SQLGetDiagRec(handleType, handle, 1, state, &nativeError,
                       reinterpret_cast<SQLCHAR*>(message.data()),
                       static_cast<SQLSMALLINT>(message.size()), &length);
  }
  if (!SQL_SUCCEEDED(rc) || length <= 0) return {};
  // length excludes the NUL and can still exceed what fits, hence the clamp to size-1.
  message.resize(std::min<std::size_t>(static_cast<std::size_t>(length), message.size() - 1));
  // Drivers often end their messages with a line break.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message;
}

void checkOdbc(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* what) {
  if (SQL_SUCCEEDED(rc)) return;
  std::string message = odbcDiagnostic(handleType, handle);
  if (message.empty()) message = std::string(what) + " failed";
  throw EOleException(message);
}

OdbcHandle::OdbcHandle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
  SQLRETURN rc = SQLAllocHandle(type, parent, &handle_);
  if (!SQL_SUCCEEDED(rc)) {
    handle_ = SQL_NULL_HANDLE;
    // The new handle does not exist, so the error is read from the parent; an environment has a
    // null parent, which gives SQLAllocHandle failed.
    SQLSMALLINT parentType = type == SQL_HANDLE_STMT ? SQL_HANDLE_DBC : SQL_HANDLE_ENV;
    checkOdbc(rc, parentType, parent, "SQLAllocHandle");
  }
}

OdbcHandle::~OdbcHandle() {
  if (handle_ != SQL_NULL_HANDLE) SQLFreeHandle(type_, handle_);
}

}  // namespace facturacion
