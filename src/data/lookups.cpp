#include "data/lookups.h"

namespace facturacion {

bool Lookups::run(const char* fixedText, int key) {
  consDecla_.close();
  consDecla_.clearSql();
  consDecla_.addSql(std::string(fixedText) + std::to_string(key));
  consDecla_.open();
  return !consDecla_.eof();
}

std::string Lookups::nombreDeclarante(int idDeclarante) {
  if (!run("select nombre from wsdeclarantes where id=", idDeclarante))
    return "No esta en Base. Id: " + std::to_string(idDeclarante);
  return consDecla_.asString("nombre");
}

int Lookups::empresaDeCliente(int idCliente) {
  if (!run("select idempresa from wsempcli where idcliente = ", idCliente)) return 0;
  return consDecla_.asInteger("idempresa");
}

void Lookups::datosEmpresa(int idEmpresa, int idCliente, std::string& documento, std::string& nombre) {
  if (!run("select documento, nombre from wsempresas where id=", idEmpresa)) {
    nombre = "NO DEFINIDA Cliente: " + std::to_string(idCliente);
    return;
  }
  documento = consDecla_.asString("documento");
  nombre = consDecla_.asString("nombre");
}

std::string Lookups::nombreCliente(int idCliente) {
  if (!run("select nombre from wsclientes where id=", idCliente)) return {};
  return consDecla_.asString("nombre");
}

std::string Lookups::documentoDeclarante(int idDeclarante) {
  if (!run("select nro_doc from wsdeclarantes where id=", idDeclarante)) return {};
  return consDecla_.asString("nro_doc");
}

}  // namespace facturacion
