// Cuts the query text of a request into decoded "name=value" fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace facturacion {

// Gives the fields of `queryText` in order: cut at "&", CR and LF (literal
// double quotes group a run), empty fields dropped, each field
// percent-decoded ("+" is a blank, "%%" is "%"). Throws EDecodeError for a
// "%" not followed by two hexadecimal digits.
std::vector<std::string> splitQueryFields(std::string_view queryText);

// Gives one field decoded. Throws EDecodeError as splitQueryFields does.
std::string decodeQueryField(std::string_view field);

}  // namespace facturacion
