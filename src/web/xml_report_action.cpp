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

// First line of every answer, added before any query runs.
constexpr std::string_view kXmlDeclaration = "<?xml version = \"1.0\" encoding = \"ISO-8859-1\"?>";

// About how many bytes the declarant blocks of `declarantes` take once
// written (the fixed text of each block plus its names), with some room
// for escaped characters.
std::size_t renderedSizeHint(const TDeclarantes& declarantes, bool detima) {
  // Worked example: one declarant with a 10-byte name and one company with 20 bytes of name and
  // document, detima off: 64 + 210 + 180 = 454, plus 454/16 = 28, gives 482.
  std::size_t size = 64;
  for (const TDeclarante& d : declarantes) {
    size += 200 + d.nombre.size();
    for (const TEmpresa& e : d.empresas) {
      size += 160 + e.nombre.size() + e.documento.size();
      // Without detima no image lines are written, so images add nothing to the estimate.
      if (!detima) continue;
      size += 40;
      for (const TImagen& i : e.imagenes)
        size += 150 + i.usuario.size() + i.fecha.size() + i.tipo.size() + i.numero.size();
    }
  }
  // One sixteenth more, about 6%, is the room for escaped characters.
  return size + size / 16;
}

}  // namespace

// Clears the three collections before reading desde, hasta, cliente, TC and detima. oficinas and
// usuarios then act as caches of lookups keyed by the row's cliente.
void TWebModule1::WebModule1WebActionItem1Action(TWebActionItem&, CgiRequest& Request, CgiResponse& Response,
                                                 bool&) {
  declarantes.clear();
  usuarios.clear();
  oficinas.clear();
  const std::string desde = Request.queryField("desde");
  const std::string hasta = Request.queryField("hasta");
  // A missing or invalid cliente reads as its partial value, and only a positive one adds the
  // declarante filter below.
  const int cliente = toInteger(Request.queryField("cliente"));
  const double TC = toFloat(Request.queryField("TC"));
  const bool detima = isSwitchOn(Request.queryField("detima"));

  LineList out;
  out.add(kXmlDeclaration);
  out.add("<xml>");
  out.addJoined("<desde>", escapeMarkup(desde, true), "</desde>");
  out.addJoined("<hasta>", escapeMarkup(hasta, true), "</hasta>");
  out.add("<Imagenes>");

  // The shared query is closed and cleared first, so no SQL from an earlier use is kept.
  cons.close();
  cons.clearSql();
  cons.addSql("select id,declarante,cliente,tipo,tamano,numero,fechain from imagenes ");
  cons.addSql("where fechain >= " + sqlQuote(desde, true, true));
  cons.addSql("and fechain <= " + sqlQuote(hasta, true, true));
  if (cliente > 0) cons.addSql("and declarante=" + std::to_string(cliente));
  cons.addSql("order by cliente,fechain,id");
  cons.open();

  // Columns by name, found once the result has a row.
  std::size_t cDeclarante = 0, cCliente = 0, cId = 0, cTipo = 0, cTamano = 0, cNumero = 0, cFechain = 0;
  // Field positions are looked up once, only when there is a first row, and then used by index for
  // every row. With no rows they stay 0 and are never read.
  if (!cons.eof()) {
    cDeclarante = cons.fieldIndex("declarante");
    cCliente = cons.fieldIndex("cliente");
    cId = cons.fieldIndex("id");
    cTipo = cons.fieldIndex("tipo");
    cTamano = cons.fieldIndex("tamano");
    cNumero = cons.fieldIndex("numero");
    cFechain = cons.fieldIndex("fechain");
  }
  while (!cons.eof()) {
    const int idDeclarante = cons.asInteger(cDeclarante);
    const int idCliente = cons.asInteger(cCliente);

    // Each cliente's company id is looked up once and kept in an oficina, so later rows of the
    // same cliente skip that lookup.
    TOficina* oficina = oficinas.getitemID(idCliente);
    if (!oficina) {
      oficina = &oficinas.add();
      oficina->idCliente = idCliente;
      oficina->idEmpresa = lookups.empresaDeCliente(idCliente);
    }
    const int idEmpresa = oficina->idEmpresa;

    // getitemID gives null for an absent id. That null is how a declarant, company or user is
    // created on first sight.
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

    // Users are keyed by cliente. The name is copied into each image, so the detail lines need no
    // second lookup.
    TUsuario* usuario = usuarios.getitemID(idCliente);
    if (!usuario) {
      usuario = &usuarios.add();
      usuario->id = idCliente;
      usuario->nombre = lookups.nombreCliente(idCliente);
    }

    // A company with id 0 and no document is given the declarant's document. The test runs for
    // each row, so an empty result is looked up again on the next row.
    if (empresa->id == 0 && empresa->documento.empty())
      empresa->documento = lookups.documentoDeclarante(idDeclarante);

    TImagen& imagen = empresa->imagenes.add();
    imagen.id = cons.asInteger(cId);
    imagen.tipo = cons.asString(cTipo);
    imagen.tamano = cons.asFloat(cTamano);
    imagen.numero = cons.asString(cNumero);
    imagen.fecha = cons.asString(cFechain);
    imagen.usuario = usuario->nombre;
    cons.next();
  }

  // Capacity grows once to the estimate before the blocks are written, so appending does not
  // reallocate repeatedly. The hint affects only capacity, never the output.
  out.reserve(out.text().size() + renderedSizeHint(declarantes, detima));
  for (const TDeclarante& d : declarantes) {
    const double total = d.totalTamano();
    out.add("<Declarante>");
    out.addJoined("<IdDeclarante>", std::to_string(d.id), "</IdDeclarante>");
    out.addJoined("<NombreDeclarante>", escapeMarkup(d.nombre), "</NombreDeclarante>");
    out.addJoined("<TotalTamano>", fixedText(total, 10, 1), "</TotalTamano>");
    out.addJoined("<Importe>", fixedText(importe(total, TC), 10, 2), "</Importe>");
    // A declarant's <Tamano> holds its image count, while a company's <Tamano> holds its KB total.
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

  // Content type and content are set together at the end, so an exception thrown earlier leaves
  // both unset by this action.
  Response.setContentType("text/xml");
  Response.setContent(out.release());
}

}  // namespace facturacion
