// The program's configuration file: the connection setting, which of the
// optional reports are enabled, and the short-date settings.
#pragma once

#include <string>

#include "util/date_text.h"

namespace facturacion {

// Where the configuration file is looked for when FACTURACION_CONFIG is unset.
inline constexpr const char* kDefaultSettingsPath = "/etc/facturacion/facturacion.conf";

struct Settings {
  std::string connection;  // connection setting ("key=value;..." text)
  bool textEnabled = false;
  bool porDeclaranteEnabled = false;
  DateSettings date;
};

// Gives the settings in the file at `path`: "key = value" lines, "#"
// comment lines, blank lines ignored. Throws EConfigError naming the file
// and the problem (a missing or unreadable file, a line without "=", an
// unknown or repeated key, a bad value); no other content of the file
// appears in the message.
Settings loadSettings(const std::string& path);

}  // namespace facturacion
