// The two per-request caches of the billing reports: client names, and the
// company of each client.
#pragma once

#include <string>

#include "model/collection.h"
#include "model/report_tree.h"

namespace facturacion {

// One client's name.
struct TUsuario {
  int id = 0;
  std::string nombre;
};

using TUsuarios = KeyedCollection<TUsuario, IdOf>;

// One client's company (0 when it has none).
struct TOficina {
  int idEmpresa = 0;
  int idCliente = 0;
};

struct IdClienteOf {
  int operator()(const TOficina& item) const { return item.idCliente; }
};

using TOficinas = KeyedCollection<TOficina, IdClienteOf>;

}  // namespace facturacion
