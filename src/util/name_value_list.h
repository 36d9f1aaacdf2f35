// A list of "name=value" lines looked up by name: the first line whose text
// before its first "=" equals the name, ignoring letter case, gives the
// rest of that line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace facturacion {

class NameValueList {
 public:
  NameValueList() = default;
  explicit NameValueList(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  void add(std::string line) { lines_.push_back(std::move(line)); }
  int count() const { return static_cast<int>(lines_.size()); }
  const std::string& line(int index) const { return lines_[static_cast<std::size_t>(index)]; }

  // The text before the first "=" of line `index` (empty without "=").
  std::string_view nameAt(int index) const;
  // Gives the index of the first line named `name`, or -1.
  int indexOfName(std::string_view name) const;
  // The value of `name`, or the empty text when no line has that name.
  std::string value(std::string_view name) const;
  // Sets `name` to `value`: replaces the first line of that name (which
  // takes `name` as given) or appends a new line; an empty `value` removes
  // the line.
  void setValue(std::string_view name, std::string_view value);

 private:
  std::vector<std::string> lines_;
};

}  // namespace facturacion
