/*
 * Keeps the action items in the order they were added and picks the one that answers a request.
 * Adding an item marked Default clears that mark on the others, find matches names ignoring letter
 * case, and dispatch walks the items in order, then falls back to the default item.
 */
#include "web/action_table.h"

#include "util/text_case.h"
#include "web/path_pattern.h"

namespace facturacion {

TWebActionItem& ActionTable::add(TWebActionItem item) {
  if (item.Default)
    for (TWebActionItem& other : items_) other.Default = false;
  items_.push_back(std::move(item));
  return items_.back();
}

TWebActionItem* ActionTable::find(const std::string& name) {
  for (TWebActionItem& item : items_)
    if (equalsIgnoringCase(item.Name, name)) return &item;
  return nullptr;
}

bool ActionTable::dispatch(CgiRequest& request, CgiResponse& response) {
  TWebActionItem* defaultItem = nullptr;
  // A missing handler counts as unhandled, and a handler that sets `handled` to false lets the
  // scan go on to later matching items.
  auto run = [&](TWebActionItem& item) {
    bool handled = true;
    if (item.OnAction) item.OnAction(item, request, response, handled);
    else handled = false;
    return handled;
  };
  for (TWebActionItem& item : items_) {
    // When nothing handles the request the loop runs to the end, so this holds the last item
    // marked Default.
    if (item.Default) defaultItem = &item;
    bool methodMatches = item.methodType == MethodType::mtAny || item.methodType == request.methodType();
    if (item.Enabled && methodMatches && matchesPathPattern(item.PathInfo, request.pathInfo())) {
      if (run(item)) return true;
    }
  }
  if (defaultItem) return run(*defaultItem);
  return false;
}

}  // namespace facturacion
