// Matches a request path against an action's path pattern.
#pragma once

#include <string_view>

namespace facturacion {

// True when `path` matches `pattern` whole, ASCII letters compared without
// regard to case. In the pattern "*" is any run, "?" any one character,
// "[...]" one character of a set (ranges with "-", a leading "!" negates);
// every other character stands for itself. Never fails.
bool matchesPathPattern(std::string_view pattern, std::string_view path);

}  // namespace facturacion
