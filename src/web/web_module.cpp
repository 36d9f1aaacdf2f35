/*
 * Builds the module. The constructor registers the three report actions, each bound to this
 * object, and WebModuleCreate later opens the connection and resets the state the actions share.
 */
#include "web/web_module.h"

namespace facturacion {

TWebModule1::TWebModule1(const Settings& moduleSettings)
    : settings(moduleSettings),
      cons("cons", BaseMolu),
      consDecla("consDecla", BaseMolu),
      consClie("consClie", BaseMolu),
      lookups(consDecla) {
  using namespace std::placeholders;
  // The third field takes the settings switch for text and PorDeclarante and is fixed true for
  // xml.
  Actions.add({"xml", "/xml", true, true, MethodType::mtAny,
               std::bind(&TWebModule1::WebModule1WebActionItem1Action, this, _1, _2, _3, _4)});
  Actions.add({"text", "/text", settings.textEnabled, false, MethodType::mtAny,
               std::bind(&TWebModule1::WebModule1textAction, this, _1, _2, _3, _4)});
  Actions.add({"PorDeclarante", "/declarante", settings.porDeclaranteEnabled, false, MethodType::mtAny,
               std::bind(&TWebModule1::WebModule1PorDeclaranteAction, this, _1, _2, _3, _4)});
}

void TWebModule1::WebModuleCreate() {
  BaseMolu.open(settings.connection);
  declarantes.clear();
  usuarios.clear();
  oficinas.clear();
  precioKB = kPrecioKB;
}

}  // namespace facturacion
