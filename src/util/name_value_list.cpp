/*
 * Looks up and edits "name=value" lines by a linear scan for the first line whose text before its
 * first "=" matches the name, ignoring case. value and setValue both go through indexOfName, so
 * only that first line is read, replaced or removed.
 */
#include "util/name_value_list.h"

#include "util/text_case.h"

namespace facturacion {

std::string_view NameValueList::nameAt(int index) const {
  std::string_view text = line(index);
  std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return {};
  return text.substr(0, eq);
}

int NameValueList::indexOfName(std::string_view name) const {
  for (int i = 0; i < count(); ++i) {
    std::string_view text = line(i);
    std::size_t eq = text.find('=');
    if (eq != std::string_view::npos && equalsIgnoringCase(text.substr(0, eq), name)) return i;
  }
  return -1;
}

std::string NameValueList::value(std::string_view name) const {
  int index = indexOfName(name);
  if (index < 0) return {};
  // Skips the name's length and the "=". Example: line "Port=80" asked for as "port" gives "80".
  return line(index).substr(name.size() + 1);
}

void NameValueList::setValue(std::string_view name, std::string_view value) {
  int index = indexOfName(name);
  // Only the first matching line is erased; a later line of that name then becomes the first
  // match.
  if (value.empty()) {
    if (index >= 0) lines_.erase(lines_.begin() + index);
    return;
  }
  std::string text = std::string(name) + "=" + std::string(value);
  if (index >= 0)
    lines_[static_cast<std::size_t>(index)] = std::move(text);
  else
    lines_.push_back(std::move(text));
}

}  // namespace facturacion
