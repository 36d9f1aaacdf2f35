/*
 * Checks matchesPathPattern, which compares a whole path against an action-path pattern: ASCII
 * letters match ignoring case, * takes any run of characters including none, ? takes exactly one,
 * and [...] takes one character from a set, with ranges and a leading ! for negation. The pattern
 * must cover the entire path, so a literal pattern rejects both a shorter path and one with extra
 * characters.
 */
#include "web/path_pattern.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace facturacion {
namespace {

struct PatternCase {
  std::string pattern;
  std::string path;
  bool matches;
};

// Prints the pair quoted so a failing case shows which pattern met which path.
void PrintTo(const PatternCase& c, std::ostream* os) {
  *os << '"' << c.pattern << "\" against \"" << c.path << '"';
}

class PathPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PathPatternTest, Matches) {
  const PatternCase& c = GetParam();
  EXPECT_EQ(matchesPathPattern(c.pattern, c.path), c.matches)
      << "pattern \"" << c.pattern << "\" path \"" << c.path << '"';
}

// Literal patterns such as the configured action paths.
INSTANTIATE_TEST_SUITE_P(
    Literal, PathPatternTest,
    ::testing::Values(PatternCase{"/xml", "/xml", true}, PatternCase{"/xml", "/XML", true},
                      PatternCase{"/XmL", "/xMl", true}, PatternCase{"/xml", "", false},
                      PatternCase{"/xml", "/", false}, PatternCase{"/xml", "/xml/", false},
                      PatternCase{"/xml", "/xmlx", false}, PatternCase{"/xml", "/text", false},
                      PatternCase{"/xml", "xml", false}, PatternCase{"", "", true},
                      PatternCase{"", "/", false},
                      PatternCase{"/declarante", "/DECLARANTE", true},
                      // Only ASCII letters fold.
                      PatternCase{"/\xF1", "/\xD1", false}, PatternCase{"/\xF1", "/\xF1", true},
                      PatternCase{"/a-b_c.d", "/A-B_C.D", true},
                      // "@" and "`" sit next to the letters but are not letters.
                      PatternCase{"@", "`", false}, PatternCase{"[", "{", false}));

INSTANTIATE_TEST_SUITE_P(
    Wildcards, PathPatternTest,
    ::testing::Values(
        PatternCase{"*", "", true}, PatternCase{"*", "/anything/at/all", true},
        PatternCase{"/xml*", "/xml", true}, PatternCase{"/xml*", "/XML/more", true},
        PatternCase{"*/xml", "/a/b/xml", true}, PatternCase{"*/xml", "/a/b/xmlx", false},
        PatternCase{"/*/x", "/a/b/x", true}, PatternCase{"/*/*/x", "/a/x", false},
        PatternCase{"a*b*c", "abc", true}, PatternCase{"a*b*c", "aXXbYYbZZc", true},
        PatternCase{"a*b*c", "aXXcYYb", false}, PatternCase{"a**b", "ab", true},
        PatternCase{"*a", "aaa", true}, PatternCase{"*ab", "aab", true},
        PatternCase{"?", "x", true}, PatternCase{"?", "", false}, PatternCase{"?", "xy", false},
        PatternCase{"/?ml", "/xml", true}, PatternCase{"/x??", "/xm", false},
        PatternCase{"*?", "", false}, PatternCase{"*?", "a", true},
        PatternCase{"?*?", "ab", true}, PatternCase{"?*?", "a", false}));

// A set always consumes one character, so "[!x]" fails on the empty path; a dash first or last is
// literal, a reversed range matches nothing, "[]" matches nothing while "[!]" matches any one
// character, and * or ? inside brackets are literal. With [Z-a], z matches through its uppercase Z
// and _ lies between the ends, but y folds to Y, below Z.
INSTANTIATE_TEST_SUITE_P(
    Sets, PathPatternTest,
    ::testing::Values(
        PatternCase{"[abc]", "b", true}, PatternCase{"[abc]", "d", false},
        PatternCase{"[abc]", "B", true}, PatternCase{"[ABC]", "b", true},
        PatternCase{"[a-c]", "c", true}, PatternCase{"[a-c]", "C", true},
        PatternCase{"[a-c]", "d", false}, PatternCase{"[0-9][0-9]", "42", true},
        PatternCase{"[0-9]", "x", false}, PatternCase{"[!a-c]", "d", true},
        PatternCase{"[!a-c]", "B", false}, PatternCase{"[!x]", "", false},
        PatternCase{"[a-]", "-", true}, PatternCase{"[-a]", "-", true},
        PatternCase{"[a-]", "b", false}, PatternCase{"[c-a]", "b", false},
        PatternCase{"[]", "", false}, PatternCase{"[]", "a", false},
        PatternCase{"[!]", "a", true}, PatternCase{"[*]", "*", true},
        PatternCase{"[*]", "x", false}, PatternCase{"[?]", "?", true},
        PatternCase{"[?]", "x", false}, PatternCase{"/[xt]*", "/text", true},
        PatternCase{"/[xt]*", "/declarante", false},
        // The set ends at the first "]".
        PatternCase{"[a]]", "a]", true}, PatternCase{"[a]]", "]", false},
        // "[" with no closing "]" is an ordinary character.
        PatternCase{"/[xml", "/[XML", true}, PatternCase{"/[xml", "/x", false},
        PatternCase{"a]", "a]", true},
        // Letters of a range match in both cases.
        PatternCase{"[Z-a]", "z", true}, PatternCase{"[Z-a]", "_", true},
        PatternCase{"[Z-a]", "y", false}));

// Stars followed by a tail that almost matches: the work must stay small.
TEST(PathPattern, ManyStarsAgainstLongPathFinishes) {
  // Prepending eleven "a*" pairs to thirty stars and adding a final b gives a pattern that fails
  // on 5000 a's and matches once a b is appended.
  const std::string pattern = std::string(30, '*').insert(0, "a*a*a*a*a*a*a*a*a*a*a*") + "b";
  const std::string path(5000, 'a');
  EXPECT_FALSE(matchesPathPattern(pattern, path));
  EXPECT_TRUE(matchesPathPattern(pattern, path + "b"));
}

}  // namespace
}  // namespace facturacion
