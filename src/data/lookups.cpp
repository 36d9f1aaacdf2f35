/*
 * Answers each lookup from its own per-id map, and sends one statement on the shared query only
 * for an id not yet seen. run resets that query before every statement, so each method reads its
 * column right after run and before any other lookup. Misses are remembered with their fallback
 * too, so a missing row is asked for only once.
 */
#include "data/lookups.h"

namespace facturacion {

// The key is appended as decimal digits, so it needs no quoting; any earlier result on the query
// is discarded first.
bool Lookups::run(const char* fixedText, int key) {
  consDecla_.close();
  consDecla_.clearSql();
  consDecla_.addSql(std::string(fixedText) + std::to_string(key));
  consDecla_.open();
  return !consDecla_.eof();
}

std::string Lookups::nombreDeclarante(int idDeclarante) {
  auto known = nombresDeclarante_.find(idDeclarante);
  if (known != nombresDeclarante_.end()) return known->second;
  std::string nombre = run("select nombre from wsdeclarantes where id=", idDeclarante)
                           ? consDecla_.asString("nombre")
                           : "No esta en Base. Id: " + std::to_string(idDeclarante);
  // A failing statement or missing column throws before emplace, so nothing is cached and a later
  // call asks again.
  return nombresDeclarante_.emplace(idDeclarante, std::move(nombre)).first->second;
}

int Lookups::empresaDeCliente(int idCliente) {
  auto known = empresasDeCliente_.find(idCliente);
  if (known != empresasDeCliente_.end()) return known->second;
  int idEmpresa = run("select idempresa from wsempcli where idcliente = ", idCliente)
                      ? consDecla_.asInteger("idempresa")
                      : 0;
  empresasDeCliente_.emplace(idCliente, idEmpresa);
  return idEmpresa;
}

void Lookups::datosEmpresa(int idEmpresa, int idCliente, std::string& documento, std::string& nombre) {
  auto known = empresas_.find(idEmpresa);
  if (known == empresas_.end()) {
    Empresa empresa;
    if (run("select documento, nombre from wsempresas where id=", idEmpresa)) {
      empresa.found = true;
      // The document is taken before the name is looked for.
      documento = consDecla_.asString("documento");
      empresa.documento = documento;
      // If reading nombre throws, documento has already been changed but the company is not
      // cached.
      empresa.nombre = consDecla_.asString("nombre");
    }
    known = empresas_.emplace(idEmpresa, std::move(empresa)).first;
  }
  const Empresa& empresa = known->second;
  // The fallback names the client, not the company, and documento keeps whatever the caller passed
  // in.
  if (!empresa.found) {
    nombre = "NO DEFINIDA Cliente: " + std::to_string(idCliente);
    return;
  }
  documento = empresa.documento;
  nombre = empresa.nombre;
}

std::string Lookups::nombreCliente(int idCliente) {
  auto known = nombresCliente_.find(idCliente);
  if (known != nombresCliente_.end()) return known->second;
  std::string nombre =
      run("select nombre from wsclientes where id=", idCliente) ? consDecla_.asString("nombre") : std::string();
  return nombresCliente_.emplace(idCliente, std::move(nombre)).first->second;
}

std::string Lookups::documentoDeclarante(int idDeclarante) {
  auto known = documentosDeclarante_.find(idDeclarante);
  if (known != documentosDeclarante_.end()) return known->second;
  // Reads the same table as nombreDeclarante but caches in its own map, so each of the two lookups
  // sends its own statement for an id.
  std::string documento = run("select nro_doc from wsdeclarantes where id=", idDeclarante)
                              ? consDecla_.asString("nro_doc")
                              : std::string();
  return documentosDeclarante_.emplace(idDeclarante, std::move(documento)).first->second;
}

}  // namespace facturacion
