// The XML billing report: images of a date range grouped by declarant and
// company, with sizes, amounts and counts, and optionally every image.
#include "util/clean_text.h"
#include "util/line_list.h"
#include "util/markup_escape.h"
#include "util/number_text.h"
#include "util/sql_quote.h"
#include "web/param_conversion.h"
#include "web/web_module.h"

namespace facturacion {
namespace {

constexpr std::string_view kXmlDeclaration = "<?xml version = \"1.0\" encoding = \"ISO-8859-1\"?>";

}  // namespace

void TWebModule1::WebModule1WebActionItem1Action(TWebActionItem&, CgiRequest& Request, CgiResponse& Response,
                                                 bool&) {
  declarantes.clear();
  usuarios.clear();
  oficinas.clear();
  const std::string desde = Request.queryField("desde");
  const std::string hasta = Request.queryField("hasta");
  const int cliente = toInteger(Request.queryField("cliente"));
  const double TC = toFloat(Request.queryField("TC"));
  const bool detima = isSwitchOn(Request.queryField("detima"));

  LineList out;
  out.add(kXmlDeclaration);
  out.add("<xml>");
  out.addJoined("<desde>", escapeMarkup(desde, true), "</desde>");
  out.addJoined("<hasta>", escapeMarkup(hasta, true), "</hasta>");
  out.add("<Imagenes>");

  cons.close();
  cons.clearSql();
  cons.addSql("select id,declarante,cliente,tipo,tamano,numero,fechain from imagenes ");
  cons.addSql("where fechain >= " + sqlQuote(desde, true, true));
  cons.addSql("and fechain <= " + sqlQuote(hasta, true, true));
  if (cliente > 0) cons.addSql("and declarante=" + std::to_string(cliente));
  cons.addSql("order by cliente,fechain,id");
  cons.open();

  while (!cons.eof()) {
    const int idDeclarante = cons.asInteger("declarante");
    const int idCliente = cons.asInteger("cliente");

    TOficina* oficina = oficinas.getitemID(idCliente);
    if (!oficina) {
      oficina = &oficinas.add();
      oficina->idCliente = idCliente;
      oficina->idEmpresa = lookups.empresaDeCliente(idCliente);
    }
    const int idEmpresa = oficina->idEmpresa;

    TDeclarante* declarante = declarantes.getitemID(idDeclarante);
    if (!declarante) {
      declarante = &declarantes.add();
      declarante->id = idDeclarante;
      declarante->nombre = lookups.nombreDeclarante(idDeclarante);
    }

    TEmpresa* empresa = declarante->empresas.getitemID(idEmpresa);
    if (!empresa) {
      empresa = &declarante->empresas.add();
      empresa->id = idEmpresa;
      lookups.datosEmpresa(idEmpresa, idCliente, empresa->documento, empresa->nombre);
    }

    TUsuario* usuario = usuarios.getitemID(idCliente);
    if (!usuario) {
      usuario = &usuarios.add();
      usuario->id = idCliente;
      usuario->nombre = lookups.nombreCliente(idCliente);
    }

    if (empresa->id == 0 && empresa->documento.empty())
      empresa->documento = lookups.documentoDeclarante(idDeclarante);

    TImagen& imagen = empresa->imagenes.add();
    imagen.id = cons.asInteger("id");
    imagen.tipo = cons.asString("tipo");
    imagen.tamano = cons.asFloat("tamano");
    imagen.numero = cons.asString("numero");
    imagen.fecha = cons.asString("fechain");
    imagen.usuario = usuario->nombre;
    cons.next();
  }

  for (const TDeclarante& d : declarantes) {
    const double total = d.totalTamano();
    out.add("<Declarante>");
    out.addJoined("<IdDeclarante>", std::to_string(d.id), "</IdDeclarante>");
    out.addJoined("<NombreDeclarante>", escapeMarkup(d.nombre), "</NombreDeclarante>");
    out.addJoined("<TotalTamano>", fixedText(total, 10, 1), "</TotalTamano>");
    out.addJoined("<Importe>", fixedText(importe(total, TC), 10, 2), "</Importe>");
    out.addJoined("<Tamano>", intText(d.cantidadImagenes(), 10), "</Tamano>");
    out.add("<Empresas>");
    for (const TEmpresa& e : d.empresas) {
      const double totalEmpresa = e.totalTamano();
      out.add("<Empresa>");
      out.addJoined("<id>", std::to_string(e.id), "</id>");
      out.addJoined("<Nombre>", escapeMarkup(e.nombre), "</Nombre>");
      out.addJoined("<Documento>", escapeMarkup(e.documento), "</Documento>");
      out.addJoined("<Tamano>", fixedText(totalEmpresa, 10, 1), "</Tamano>");
      out.addJoined("<Importe>", fixedText(importe(totalEmpresa, TC), 10, 2), "</Importe>");
      if (detima) {
        out.add("<Imagenes>");
        for (const TImagen& i : e.imagenes) {
          out.add("<Imagen>");
          out.addJoined("<Id>", intText(i.id, 10), "</Id>");
          out.addJoined("<Usuario>", escapeMarkup(i.usuario), "</Usuario>");
          out.addJoined("<Fecha>", escapeMarkup(i.fecha), "</Fecha>");
          out.addJoined("<Tamano>", fixedText(i.tamano, 10, 1), "</Tamano>");
          out.addJoined("<Tipo>", escapeMarkup(i.tipo), "</Tipo>");
          out.addJoined("<Numero>", cleanText(i.numero, 0), "</Numero>");
          out.add("</Imagen>");
        }
        out.add("</Imagenes>");
      }
      out.add("</Empresa>");
    }
    out.add("</Empresas>");
    out.add("</Declarante>");
  }
  out.add("</Imagenes>");
  out.add("</xml>");

  Response.setContentType("text/xml");
  Response.setContent(out.release());
}

}  // namespace facturacion
