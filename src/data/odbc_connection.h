// The single database connection of a request, opened through the ODBC
// driver manager from the connection setting.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "data/odbc_handle.h"

namespace facturacion {

class OdbcConnection {
 public:
  OdbcConnection();
  ~OdbcConnection();
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;

  // Connects with `setting` (see connection_setting.h), no prompt, and asks
  // a PostgreSQL server for Latin-1 text and standard string literals. Throws EOleException with the
  // driver's message, scrubbed of the password.
  void open(std::string_view setting);

  bool connected() const { return connected_; }

  // True when the driver lets several statements have open results at
  // once on this connection.
  bool concurrentStatements() const { return concurrentStatements_; }

  // The connection handle, for statements; only valid once connected.
  SQLHDBC handle() const { return dbc_->get(); }

 private:
  void startSession();

  std::unique_ptr<OdbcHandle> env_;
  std::unique_ptr<OdbcHandle> dbc_;
  bool connected_ = false;
  bool concurrentStatements_ = false;
};

}  // namespace facturacion
