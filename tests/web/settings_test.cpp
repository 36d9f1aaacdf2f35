// Reading the configuration file.
#include <gtest/gtest.h>

#include "data/connection_setting.h"
#include "support/temp_dir.h"
#include "util/errors.h"
#include "web/settings.h"

namespace facturacion {
namespace {

TEST(SettingsTest, DefaultsAndEveryKey) {
  testing::TempDir dir;
  // The file holds only a comment, an empty line and a whitespace-only line. All are skipped, so
  // every field keeps its default.
  Settings defaults = loadSettings(dir.write("empty.conf", "# nothing\n\n   \n"));
  EXPECT_EQ(defaults.connection, kDefaultConnectionSetting);
  EXPECT_FALSE(defaults.textEnabled);
  EXPECT_FALSE(defaults.porDeclaranteEnabled);
  EXPECT_EQ(defaults.date.order, DateOrder::DayMonthYear);
  EXPECT_EQ(defaults.date.separator, '/');

  // Spaces, a tab and the trailing \r around keys and values are trimmed. The space inside the
  // connection value is kept. The commented-out date.order line does not count, so mdy is accepted
  // without a duplicate-key error.
  Settings all = loadSettings(dir.write("all.conf",
                                        "  connection =  Driver=SQLite3;Database=/x y.db  \r\n"
                                        "action.text.enabled=true\n"
                                        "\taction.PorDeclarante.enabled = true\n"
                                        "# date.order = ymd\n"
                                        "date.order = mdy\n"
                                        "date.separator = -\n"));
  EXPECT_EQ(all.connection, "Driver=SQLite3;Database=/x y.db");
  EXPECT_TRUE(all.textEnabled);
  EXPECT_TRUE(all.porDeclaranteEnabled);
  EXPECT_EQ(all.date.order, DateOrder::MonthDayYear);
  EXPECT_EQ(all.date.separator, '-');
}

TEST(SettingsTest, ProblemsNameTheFileAndLineButNoValue) {
  testing::TempDir dir;
  struct Case {
    const char* content;
    const char* problem;
  };
  // Each case pairs bad content with the expected problem text. Booleans accept only lowercase
  // true/false. A line without '=' or with an empty key fails as "expected key = value". A
  // repeated key is reported on its second line.
  const Case cases[] = {
      {"connection = Password=Secreto\nfoo = Secreto\n", "line 2: unknown key 'foo'"},
      {"action.text.enabled = TRUE\n", "line 1: bad value for key 'action.text.enabled' (expected true or false)"},
      {"action.PorDeclarante.enabled = 1\n",
       "line 1: bad value for key 'action.PorDeclarante.enabled' (expected true or false)"},
      {"date.order = dym\n", "line 1: bad value for key 'date.order' (expected dmy, mdy or ymd)"},
      {"date.separator = //\n", "line 1: bad value for key 'date.separator' (expected one character)"},
      {"Secreto\n", "line 1: expected key = value"},
      {"= Secreto\n", "line 1: expected key = value"},
      {"connection = a\nconnection = Secreto\n", "line 2: key 'connection' is given twice"},
  };
  for (const Case& c : cases) {
    std::string path = dir.write("bad.conf", c.content);
    try {
      loadSettings(path);
      // Reached only when loadSettings did not throw.
      ADD_FAILURE() << "accepted " << c.content;
    } catch (const EConfigError& e) {
      // The message format is "Configuration file <path>, " followed by the line-numbered problem.
      EXPECT_EQ(std::string(e.what()), "Configuration file " + path + ", " + c.problem);
      // 'Secreto' appears only as a value or as raw line text, so the message must never echo what
      // was read.
      EXPECT_EQ(std::string(e.what()).find("Secreto"), std::string::npos);
    }
  }
  // Both a missing file and a path that is a directory must fail with EConfigError.
  EXPECT_THROW(loadSettings(dir.file("missing.conf")), EConfigError);
  EXPECT_THROW(loadSettings(dir.path().string()), EConfigError);  // a directory
}

}  // namespace
}  // namespace facturacion
