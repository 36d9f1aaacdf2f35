// The lookup queries of the billing reports: each turns one id into a name,
// a document number or a company id with one statement on the lookup query,
// and gives a fixed fallback when no row exists. The database is only read
// during a request, so each answer is remembered and the statement of a
// given lookup and id is sent once.
#pragma once

#include <string>
#include <unordered_map>

#include "data/odbc_query.h"

namespace facturacion {

class Lookups {
 public:
  explicit Lookups(OdbcQuery& consDecla) : consDecla_(consDecla) {}

  // The declarant's name, or "No esta en Base. Id: <id>".
  std::string nombreDeclarante(int idDeclarante);
  // The id of the client's company, or 0.
  int empresaDeCliente(int idCliente);
  // Sets documento and then nombre from the company's row; for a missing
  // company sets nombre to "NO DEFINIDA Cliente: <idCliente>" and leaves
  // documento alone.
  void datosEmpresa(int idEmpresa, int idCliente, std::string& documento, std::string& nombre);
  // The client's name, or the empty text.
  std::string nombreCliente(int idCliente);
  // The declarant's document number, or the empty text.
  std::string documentoDeclarante(int idDeclarante);

  // All of them throw EOleException when the statement fails and
  // EDatabaseError when the result lacks the column read.

 private:
  // Runs `fixedText` followed by the decimal key on the lookup query; gives
  // true when a row came back.
  bool run(const char* fixedText, int key);

  // A company's row: its document and name, when it exists.
  struct Empresa {
    bool found = false;
    std::string documento;
    std::string nombre;
  };

  OdbcQuery& consDecla_;
  std::unordered_map<int, std::string> nombresDeclarante_;
  std::unordered_map<int, int> empresasDeCliente_;
  std::unordered_map<int, Empresa> empresas_;
  std::unordered_map<int, std::string> nombresCliente_;
  std::unordered_map<int, std::string> documentosDeclarante_;
};

}  // namespace facturacion
