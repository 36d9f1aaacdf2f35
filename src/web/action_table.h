// The web module's action table and the dispatcher that picks the one
// action that answers a request.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "web/cgi_request.h"
#include "web/cgi_response.h"

namespace facturacion {

struct TWebActionItem;

// An action handler; `handled` is preset to true before the call.
using ActionHandler =
    std::function<void(TWebActionItem& sender, CgiRequest& request, CgiResponse& response, bool& handled)>;

// One item of the action table.
struct TWebActionItem {
  std::string Name;
  std::string PathInfo;  // path pattern
  bool Enabled = true;
  bool Default = false;
  MethodType methodType = MethodType::mtAny;
  ActionHandler OnAction;
};

class ActionTable {
 public:
  // Appends an item; an item marked Default clears the mark on all others.
  TWebActionItem& add(TWebActionItem item);
  // The item named `name` ignoring case, or null.
  TWebActionItem* find(const std::string& name);
  std::vector<TWebActionItem>& items() { return items_; }

  // Runs the first enabled item whose method and path match the request;
  // when none handles it, the default item whatever its flags. Gives true
  // when a handler left `handled` true. Errors of a handler pass through.
  bool dispatch(CgiRequest& request, CgiResponse& response);

 private:
  std::vector<TWebActionItem> items_;
};

}  // namespace facturacion
