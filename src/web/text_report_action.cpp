// The plain-text billing report: per declarant its total KB, amount and
// image count, per company its total KB and amount, and the grand total;
// readable, or one semicolon-separated line per company.
#include "util/line_list.h"
#include "util/number_text.h"
#include "util/sql_quote.h"
#include "web/param_conversion.h"
#include "web/web_module.h"

namespace facturacion {

// Builds the report from the query fields desde, hasta, cliente, TC and RES. declarantes is a
// module member, so it is emptied before any row is added.
void TWebModule1::WebModule1textAction(TWebActionItem&, CgiRequest& Request, CgiResponse& Response, bool&) {
  declarantes.clear();
  const std::string desde = Request.queryField("desde");
  const std::string hasta = Request.queryField("hasta");
  const int cliente = toInteger(Request.queryField("cliente"));
  // Invalid numbers do not stop the report: toInteger and toFloat give their partial values. A
  // missing cliente is 0, which adds no filter below.
  const double TC = toFloat(Request.queryField("TC"));
  const bool resumen = isSwitchOn(Request.queryField("RES"));

  LineList out;
  out.add("Envio de Imagenes Molu");
  out.addJoined("Desde: ", desde, " hasta:", hasta);
  out.add("");

  // The shared query is closed and its SQL cleared before new text is added, so nothing from an
  // earlier use of cons is kept.
  cons.close();
  cons.clearSql();
  cons.addSql("select id,declarante,cliente,tipo,tamano,numero,fechain from imagenes where ");
  cons.addSql("fechain>=" + sqlQuote(desde, true, true) + " and ");
  cons.addSql("fechain<=" + sqlQuote(hasta, true, true));
  if (cliente > 0) cons.addSql("and declarante=" + std::to_string(cliente));
  cons.addSql("order by cliente,fechain,id");
  cons.open();

  // Rows arrive ordered by cliente. Each row finds or creates its declarant, then its company
  // under that declarant, so the lookups run once per new declarant or company and every image
  // lands in exactly one company.
  while (!cons.eof()) {
    const int idDeclarante = cons.asInteger("declarante");
    const int idCliente = cons.asInteger("cliente");
    const int idEmpresa = lookups.empresaDeCliente(idCliente);

    TDeclarante* declarante;
    if (declarantes.hasID(idDeclarante)) {
      declarante = declarantes.getitemID(idDeclarante);
    } else {
      declarante = &declarantes.add();
      declarante->id = idDeclarante;
      declarante->nombre = lookups.nombreDeclarante(idDeclarante);
    }

    TEmpresa* empresa;
    if (declarante->empresas.hasID(idEmpresa)) {
      empresa = declarante->empresas.getitemID(idEmpresa);
    } else {
      empresa = &declarante->empresas.add();
      empresa->id = idEmpresa;
      lookups.datosEmpresa(idEmpresa, idCliente, empresa->documento, empresa->nombre);
    }

    TImagen& imagen = empresa->imagenes.add();
    imagen.id = cons.asInteger("id");
    imagen.tipo = cons.asString("tipo");
    imagen.tamano = cons.asFloat("tamano");
    imagen.numero = cons.asString("numero");
    imagen.fecha = cons.asString("fechain");
    cons.next();
  }

  // grandTotal sums the per-declarant amounts rather than pricing the overall KB once.
  double grandTotal = 0;
  for (const TDeclarante& d : declarantes) {
    const double total = d.totalTamano();
    const double amount = importe(total, TC);
    grandTotal += amount;
    // With RES off, each declarant gets a heading line and a blank line after its companies. With
    // RES on, only the semicolon-separated company lines are written.
    if (!resumen)
      out.addJoined("id: ", std::to_string(d.id), " Despachante: ", d.nombre, " ", "Total KB: ",
                    fixedText(total, 10, 1), " - Importe : ", fixedText(amount, 10, 2), " - ",
                    intText(d.cantidadImagenes(), 10), "  msg");
    for (const TEmpresa& e : d.empresas) {
      const double totalEmpresa = e.totalTamano();
      const double amountEmpresa = importe(totalEmpresa, TC);
      if (resumen)
        out.addJoined(e.nombre, ";", fixedText(totalEmpresa, 10, 1), ";", fixedText(amountEmpresa, 10, 2), ";",
                      d.nombre);
      else
        out.addJoined("Empresa: ", e.nombre, " ", "Total KB: ", fixedText(totalEmpresa, 10, 1), " - Importe : ",
                      fixedText(amountEmpresa, 10, 2));
    }
    if (!resumen) out.add("");
  }
  // The grand total follows in both layouts.
  out.add("");
  out.addJoined("Total a facturar:", fixedText(grandTotal, 10, 2));

  // The built text becomes the response content, typed text/plain.
  Response.setContentType("text/plain");
  Response.setContent(out.release());
}

}  // namespace facturacion
