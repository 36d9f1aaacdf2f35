// Fuzz target: cutting the query text of a request into decoded fields and
// looking a parameter up in them, as a request does.
//
// Input: the query text, then optionally a NUL and the name to look up
// ("desde" when there is none).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "util/errors.h"
#include "util/name_value_list.h"
#include "util/text_case.h"
#include "web/query_fields.h"

namespace facturacion::fuzz {
namespace {

using Fields = std::vector<std::string>;

bool isUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

std::string listed(const Fields& fields) {
  std::string out = "{";
  for (const std::string& field : fields) out += (out.size() > 1 ? ", " : "") + quoted(field);
  return out + "}";
}

// Runs `step`; gives false when it throws EDecodeError, the one exception
// decoding may throw, and stops the run on any other.
template <class Step>
bool decodes(std::string_view input, Step step) {
  try {
    step();
    return true;
  } catch (const EDecodeError&) {
    return false;
  } catch (const std::exception& error) {
    FUZZ_FAIL("exception other than EDecodeError (" + std::string(error.what()) + ") for " +
              quoted(input));
  } catch (...) {
    FUZZ_FAIL("exception other than EDecodeError for " + quoted(input));
  }
}

// Percent-encodes every byte but the unreserved ones, a blank as "+"; the
// hexadecimal digits alternate between upper and lower case, and so does
// "%" between "%25" and "%%".
std::string encoded(std::string_view field) {
  static constexpr char kUpper[] = "0123456789ABCDEF";
  static constexpr char kLower[] = "0123456789abcdef";
  std::string out;
  bool upper = true;
  bool percentDoubled = false;  // whether the last "%" went as "%%"
  for (char c : field) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '%') percentDoubled = !percentDoubled;
    if (isUnreserved(c)) {
      out.push_back(c);
    } else if (c == ' ') {
      out.push_back('+');
    } else if (c == '%' && percentDoubled) {
      out.append("%%");
    } else {
      const char* digits = upper ? kUpper : kLower;
      upper = !upper;
      out.push_back('%');
      out.push_back(digits[byte >> 4]);
      out.push_back(digits[byte & 0xF]);
    }
  }
  return out;
}

// The lookup of `name` in `fields` gives the rest of the first field whose
// text before its first "=" equals the name, letter case ignored; setting
// and removing a value act on that field.
void checkLookup(const Fields& fields, std::string_view name) {
  int expected = -1;
  for (std::size_t i = 0; i < fields.size() && expected < 0; ++i) {
    const std::size_t eq = fields[i].find('=');
    if (eq != std::string::npos && equalsIgnoringCase(std::string_view(fields[i]).substr(0, eq), name))
      expected = static_cast<int>(i);
  }

  NameValueList list(fields);
  const int index = list.indexOfName(name);
  const std::string value = list.value(name);
  FUZZ_CHECK(index == expected, "name " + quoted(name) + " in " + listed(fields));
  if (index < 0) {
    FUZZ_CHECK(value.empty(), "value " + quoted(value) + " of absent name " + quoted(name));
  } else {
    const std::string& field = fields[static_cast<std::size_t>(index)];
    FUZZ_CHECK(value == field.substr(field.find('=') + 1),
               "value " + quoted(value) + " of " + quoted(name) + " in " + quoted(field));
  }

  if (name.find('=') != std::string_view::npos) return;
  NameValueList changed = list;
  changed.setValue(name, "fuzz value");
  FUZZ_CHECK(changed.value(name) == "fuzz value", "set " + quoted(name) + " in " + listed(fields));
  FUZZ_CHECK(changed.count() == list.count() + (index < 0 ? 1 : 0), "set " + quoted(name));
  NameValueList removed = list;
  removed.setValue(name, "");
  FUZZ_CHECK(removed.count() == list.count() - (index < 0 ? 0 : 1), "remove " + quoted(name));
}

}  // namespace
}  // namespace facturacion::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace facturacion;
  using namespace facturacion::fuzz;

  InputReader input(data, size);
  bool hasName = false;
  const std::string_view query = input.untilNul(&hasName);
  const std::string_view name = hasName ? input.rest() : std::string_view("desde");

  // The whole text cut and decoded; without "%" it cannot fail.
  Fields fields;
  const bool split = decodes(query, [&] { fields = splitQueryFields(query); });
  FUZZ_CHECK(split || query.find('%') != std::string_view::npos, "failed without %: " + quoted(query));
  if (split) {
    for (const std::string& field : fields)
      FUZZ_CHECK(!field.empty(), "empty field from " + quoted(query));
    checkLookup(fields, name);
  }

  // The same text as one field.
  std::string decoded;
  if (decodes(query, [&] { decoded = decodeQueryField(query); })) {
    FUZZ_CHECK(decoded.size() <= query.size(), quoted(query) + " decoded to " + quoted(decoded));
    if (query.find_first_of("%+") == std::string_view::npos)
      FUZZ_CHECK(decoded == query, quoted(query) + " decoded to " + quoted(decoded));
  } else {
    FUZZ_CHECK(query.find('%') != std::string_view::npos, "failed without %: " + quoted(query));
  }

  // A text of unreserved characters only is one field, itself.
  std::string plain;
  for (char c : query)
    if (isUnreserved(c)) plain.push_back(c);
  const Fields plainFields = splitQueryFields(plain);
  FUZZ_CHECK(plainFields == (plain.empty() ? Fields{} : Fields{plain}),
             quoted(plain) + " cut into " + listed(plainFields));
  FUZZ_CHECK(decodeQueryField(plain) == plain, quoted(plain) + " decoded");

  // Any fields, percent-encoded and joined with separators, come back as
  // they were (empty ones dropped).
  Fields pieces;
  std::string joined;
  static constexpr std::string_view kSeparators[] = {"&", "\r\n", "&&", "\n"};
  std::size_t from = 0;
  while (from <= query.size()) {
    std::size_t amp = query.find('&', from);
    if (amp == std::string_view::npos) amp = query.size();
    const std::string_view piece = query.substr(from, amp - from);
    if (!piece.empty()) {
      if (!joined.empty()) joined.append(kSeparators[pieces.size() % 4]);
      joined.append(encoded(piece));
      pieces.emplace_back(piece);
    }
    from = amp + 1;
  }
  Fields back;
  FUZZ_CHECK(decodes(joined, [&] { back = splitQueryFields(joined); }), "encoded " + quoted(joined));
  FUZZ_CHECK(back == pieces, quoted(joined) + " cut into " + listed(back) + ", not " + listed(pieces));
  return 0;
}
