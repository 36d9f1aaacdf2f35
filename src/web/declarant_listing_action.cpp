// The declarant image listing: one declarant's images in a date range, found
// by its document number, with a count per image type.
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "util/date_text.h"
#include "util/line_list.h"
#include "util/markup_escape.h"
#include "util/sql_quote.h"
#include "util/text_case.h"
#include "web/web_module.h"

namespace facturacion {
namespace {

constexpr std::string_view kXmlDeclaration = "<?xml version = \"1.0\" encoding = \"ISO-8859-1\"?>";

// Image counts per type, in order of first appearance. Types are matched
// whole ignoring letter case; an entry takes the spelling last counted.
class TypeCounts {
 public:
  void count(const std::string& tipo) {
    for (auto& entry : entries_) {
      if (equalsIgnoringCase(entry.first, tipo)) {
        entry.first = tipo;
        ++entry.second;
        return;
      }
    }
    entries_.emplace_back(tipo, 1);
  }
  const std::vector<std::pair<std::string, int>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, int>> entries_;
};

}  // namespace

void TWebModule1::WebModule1PorDeclaranteAction(TWebActionItem&, CgiRequest& Request, CgiResponse& Response,
                                                bool&) {
  const std::string d = Request.queryField("d");
  const std::string h = Request.queryField("h");
  const std::string c = Request.queryField("c");

  TypeCounts counts;
  LineList out;
  out.add(kXmlDeclaration);
  out.add("<xml>");

  consDecla.close();
  consDecla.clearSql();
  consDecla.addSql("select * from wsdeclarantes where nro_doc =" + sqlQuote(c, true, true));
  consDecla.open();

  if (consDecla.eof()) {
    out.add("<error>No se encontro el declarante</error>");
  } else {
    const int id = consDecla.asInteger("id");
    cons.close();
    cons.clearSql();
    cons.addSql("select i.id, i.cliente, i.tipo, i.tamano, i.numero, i.fechain, d.nombre");
    cons.addSql("from imagenes i, wsdeclarantes d ");
    cons.addSql("where i.declarante = d.id and");
    cons.addSql("i.fechain>=" + sqlQuote(d, true, true) + " and ");
    cons.addSql("i.fechain<=" + sqlQuote(h, true, true));
    cons.addSql("and d.id=" + std::to_string(id));
    cons.addSql("order by i.fechain");
    cons.open();

    int fileCount = 0;
    std::unordered_map<std::string, std::optional<std::string>> enviadores;  // client -> its line, if any
    out.add("<Imagenes>");
    while (!cons.eof()) {
      const std::string tipo = cons.asString("tipo");
      out.add("<Imagen>");
      out.addJoined("<tipo>", escapeMarkup(tipo), "</tipo>");
      out.addJoined("<tamano>", escapeMarkup(cons.asString("tamano")), "</tamano>");
      out.addJoined("<numero>", escapeMarkup(cons.asString("numero")), "</numero>");
      out.addJoined("<fechaIn>", escapeMarkup(reformatDate(cons.asString("fechain"), "dd/MM/yyyy", settings.date)),
                    "</fechaIn>");
      // A NULL client reads as the empty text, which no client id equals;
      // some databases reject '' as an integer, so it is not asked for.
      // Each client's name is asked for once; the database is only read.
      const std::string cliente = cons.asString("cliente");
      if (!cliente.empty()) {
        auto known = enviadores.find(cliente);
        if (known == enviadores.end()) {
          consClie.close();
          consClie.clearSql();
          consClie.addSql("select nombre from wsclientes where id =" + sqlQuote(cliente, true, true));
          consClie.open();
          std::optional<std::string> nombre;
          if (!consClie.eof()) nombre = escapeMarkup(consClie.asString("nombre"));
          known = enviadores.emplace(cliente, std::move(nombre)).first;
        }
        if (known->second) out.addJoined("<enviadaPor>", *known->second, "</enviadaPor>");
      }
      out.add("</Imagen>");
      counts.count(tipo);
      ++fileCount;
      cons.next();
    }
    out.add("</Imagenes>");
    out.add("<Totales>");
    for (const auto& [tipo, cantidad] : counts.entries()) {
      out.add("<total>");
      out.addJoined("<tipo>", escapeMarkup(tipo), "</tipo>");
      out.addJoined("<cantidad>", std::to_string(cantidad), "</cantidad>");
      out.add("</total>");
    }
    out.addJoined("<totalDeArchivos>", std::to_string(fileCount), "</totalDeArchivos>");
    out.add("</Totales>");
  }
  out.add("</xml>");

  Response.setContent(out.release());
  Response.setContentType("text/html");
  Response.sendResponse();
}

}  // namespace facturacion
