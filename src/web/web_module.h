// The web module: the database connection and query objects, the report
// tree and caches, the price per KB, the action table and the three report
// actions. One is built per process, for its one request.
#pragma once

#include "data/lookups.h"
#include "data/odbc_connection.h"
#include "data/odbc_query.h"
#include "model/amount.h"
#include "model/caches.h"
#include "model/report_tree.h"
#include "web/action_table.h"
#include "web/settings.h"

namespace facturacion {

class TWebModule1 {
 public:
  // Builds the components and the action table from `settings`; connects
  // nothing yet.
  explicit TWebModule1(const Settings& settings);

  // The creation event: opens the connection (EOleException when it
  // cannot), then starts empty collections and sets the price per KB.
  void WebModuleCreate();

  // Answers the request with one action (see ActionTable::dispatch).
  bool dispatch(CgiRequest& request, CgiResponse& response) { return Actions.dispatch(request, response); }

  // The amount to bill for `totalKB` at exchange rate `tc`.
  double importe(double totalKB, double tc) const { return facturacion::importe(totalKB, precioKB, tc); }

  // The report actions.
  void WebModule1WebActionItem1Action(TWebActionItem& sender, CgiRequest& request, CgiResponse& response,
                                      bool& handled);
  void WebModule1textAction(TWebActionItem& sender, CgiRequest& request, CgiResponse& response, bool& handled);
  void WebModule1PorDeclaranteAction(TWebActionItem& sender, CgiRequest& request, CgiResponse& response,
                                     bool& handled);

  Settings settings;
  OdbcConnection BaseMolu;
  OdbcQuery cons;
  OdbcQuery consDecla;
  OdbcQuery consClie;
  TDeclarantes declarantes;
  TUsuarios usuarios;
  TOficinas oficinas;
  double precioKB = 0.0;
  Lookups lookups;
  ActionTable Actions;
};

}  // namespace facturacion
