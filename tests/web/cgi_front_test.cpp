// The CGI front in process: environment fallbacks, the answer layout, and
// dispatch over an action table.
#include <gtest/gtest.h>

#include <map>

#include <fcntl.h>
#include <unistd.h>

#include "web/action_table.h"
#include "web/cgi_request.h"
#include "web/cgi_response.h"
#include "web/error_responses.h"

namespace facturacion {
namespace {

// Builds a reader over a copy of the map; a name not in the map reads as an empty string, the same
// as a variable set to empty, so both lead to the alternate-name fallback.
EnvironmentReader environmentOf(std::map<std::string, std::string> variables) {
  return [variables](const std::string& name) {
    auto found = variables.find(name);
    return found == variables.end() ? std::string() : found->second;
  };
}

// Opens /dev/null for reading as the request body input; each caller closes the descriptor once
// the request is built.
int devNull() { return open("/dev/null", O_RDONLY); }

// Fallback works both ways: QUERY_STRING comes from HTTP_QUERY_STRING, HTTP_CONTENT_LENGTH from
// CONTENT_LENGTH, and the empty PATH_INFO gives way to HTTP_PATH_INFO. Lowercase "post" still maps
// to mtPost, and queryField finds "a" when asked for "A".
TEST(CgiRequestTest, AlternateNamesAreReadWhenAVariableIsUnsetOrEmpty) {
  auto env = environmentOf({{"HTTP_QUERY_STRING", "a=1"},
                            {"PATH_INFO", ""},
                            {"HTTP_PATH_INFO", "/x"},
                            {"REQUEST_METHOD", "post"},
                            {"SERVER_PROTOCOL", "HTTP/1.0"},
                            {"CONTENT_LENGTH", "0"}});
  EXPECT_EQ(cgiVariable(env, "QUERY_STRING"), "a=1");
  EXPECT_EQ(cgiVariable(env, "HTTP_CONTENT_LENGTH"), "0");
  int in = devNull();
  CgiRequest request(env, in);
  close(in);
  EXPECT_EQ(request.query(), "a=1");
  EXPECT_EQ(request.pathInfo(), "/x");
  EXPECT_EQ(request.methodType(), MethodType::mtPost);
  EXPECT_EQ(request.contentLength(), 0);
  EXPECT_EQ(request.queryField("A"), "1");
}

// Method names match ignoring case, and anything unrecognised, empty included, becomes mtAny.
// Content length is -1 for empty text or text with trailing junk ("1x" does not give 1), while a
// leading blank and a minus sign are accepted.
TEST(CgiRequestTest, MethodsAndContentLengths) {
  struct Case {
    const char* method;
    MethodType type;
    const char* length;
    int parsed;
  };
  const Case cases[] = {
      {"GET", MethodType::mtGet, "10", 10},    {"head", MethodType::mtHead, "", -1},
      {"Put", MethodType::mtPut, "1x", -1},    {"DELETE", MethodType::mtAny, " 5", 5},
      {"", MethodType::mtAny, "-4", -4},
  };
  for (const Case& c : cases) {
    int in = devNull();
    CgiRequest request(environmentOf({{"REQUEST_METHOD", c.method}, {"CONTENT_LENGTH", c.length}}), in);
    close(in);
    EXPECT_EQ(request.methodType(), c.type) << c.method;
    EXPECT_EQ(request.contentLength(), c.parsed) << c.length;
  }
}

// A fresh response has status 200, type text/html and no Content-Length; setting content adds the
// length line, an empty content type drops the type line, and each block ends with "Content:" and
// a blank line.
TEST(CgiResponseTest, HeaderBlockLayout) {
  StringOutputSink out;
  CgiResponse response("HTTP/1.1", out);
  EXPECT_EQ(response.headerBlock(), "Status: 200 OK\r\nContent-Type: text/html\r\nContent:\r\n\r\n");
  response.setContentType("text/xml");
  response.setContent("1234");
  EXPECT_EQ(response.headerBlock(),
            "Status: 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 4\r\nContent:\r\n\r\n");
  response.setContentType("");
  response.setStatusCode(500);
  EXPECT_EQ(response.headerBlock(),
            "Status: 500 Internal Server Error\r\nContent-Length: 4\r\nContent:\r\n\r\n");
  response.setStatusCode(404);  // no reason phrase known
  // The header still opens with 200 OK for 404 and for 0; rfind from position 0 acts as a
  // starts-with check.
  EXPECT_EQ(response.headerBlock().rfind("Status: 200 OK\r\n", 0), 0u);
  response.setStatusCode(0);
  EXPECT_EQ(response.headerBlock().rfind("Status: 200 OK\r\n", 0), 0u);
  response.sendResponse();
  EXPECT_TRUE(response.sent());

  // With an empty protocol sendResponse writes the content alone, with no header block.
  StringOutputSink bare;
  CgiResponse noProtocol("", bare);
  noProtocol.setContent("<xml/>");
  noProtocol.sendResponse();
  EXPECT_EQ(bare.text(), "<xml/>");
}

// Once the response is sent, the error answer writes nothing further and keeps status 200, though
// it still replaces the content with an error page built from the message and path.
TEST(ErrorResponsesTest, ActionErrorAfterTheResponseWasSentWritesNothingMore) {
  StringOutputSink out;
  CgiResponse response("HTTP/1.1", out);
  response.setContent("doc");
  response.sendResponse();
  std::string written = out.text();
  answerActionError(response, "boom", "/declarante");
  EXPECT_EQ(out.text(), written);
  EXPECT_EQ(response.statusCode(), 200);
  EXPECT_EQ(response.content(), "<h1>Internal Application Error</h1>\r\n<p>boom\r\n<p><hr width=\"100%\"><i>/declarante</i>");
}

// The status reason is the raw message with each CR and LF turned into a space, so "line one\r\n"
// leaves two spaces, while the page escapes <, >, & and double quotes and keeps the breaks;
// Content-Length is the page's byte count. An empty message leaves "Status: 500 " with its
// trailing space.
TEST(ErrorResponsesTest, StartupErrorKeepsTheHeaderBlockWhole) {
  StringOutputSink out;
  writeStartupError(out, "EOleException", "line one\r\nline <two> & \"three\"\n");
  const std::string page =
      "<html><title>Internal Server Error 500</title>\r\n<h1>Internal Server Error 500</h1><hr>\r\n"
      "Exception: EOleException<br>\r\n"
      "Message: line one\r\nline &lt;two&gt; &amp; &quot;three&quot;\n<br></html>\r\n";
  EXPECT_EQ(out.text(), "Status: 500 line one  line <two> & \"three\" \r\nContent-Type: text/html\r\n"
                        "Content-Length: " + std::to_string(page.size()) + "\r\nContent:\r\n\r\n" + page);
  StringOutputSink empty;
  writeStartupError(empty, "Exception", "");
  EXPECT_EQ(empty.text().rfind("Status: 500 \r\n", 0), 0u);
}

// Entries are tried in the order added: the third field false keeps "/text" from running, paths
// match ignoring case with wildcards, and the mtPost entry only takes POST. When nothing handles
// the request the default runs even though its own path does not match, and a handler that clears
// handled lets dispatch go on, so "/pass" runs pass then xml; "/wxd" misses because d is outside
// [a-c].
TEST(ActionTableTest, FirstEnabledMatchElseTheDefault) {
  std::vector<std::string> ran;
  auto handler = [&](const std::string& name, bool handles) {
    return [&ran, name, handles](TWebActionItem&, CgiRequest&, CgiResponse&, bool& handled) {
      ran.push_back(name);
      if (!handles) handled = false;
    };
  };
  ActionTable table;
  table.add({"xml", "/xml", true, true, MethodType::mtAny, handler("xml", true)});
  table.add({"text", "/text", false, false, MethodType::mtAny, handler("text", true)});
  table.add({"post", "/p*", true, false, MethodType::mtPost, handler("post", true)});
  table.add({"pass", "/pass", true, false, MethodType::mtAny, handler("pass", false)});
  table.add({"wild", "/w?[a-c]*", true, false, MethodType::mtAny, handler("wild", true)});

  struct Case {
    const char* path;
    const char* method;
    std::vector<std::string> ran;
  };
  const Case cases[] = {
      {"/xml", "GET", {"xml"}},         {"/XmL", "GET", {"xml"}},      {"/text", "GET", {"xml"}},
      {"", "GET", {"xml"}},             {"/post", "POST", {"post"}},   {"/post", "GET", {"xml"}},
      {"/pass", "GET", {"pass", "xml"}}, {"/wxbzz", "GET", {"wild"}},  {"/wxd", "GET", {"xml"}},
  };
  for (const Case& c : cases) {
    ran.clear();
    int in = devNull();
    CgiRequest request(environmentOf({{"PATH_INFO", c.path}, {"REQUEST_METHOD", c.method}}), in);
    close(in);
    StringOutputSink out;
    CgiResponse response("", out);
    EXPECT_TRUE(table.dispatch(request, response)) << c.path;
    EXPECT_EQ(ran, c.ran) << c.path << " " << c.method;
  }
  // A second default replaces the first.
  table.add({"last", "/last", true, true, MethodType::mtAny, handler("last", true)});
  // find ignores case, and adding a second default clears the flag on the first.
  EXPECT_FALSE(table.find("XML")->Default);
  EXPECT_TRUE(table.find("last")->Default);
}

}  // namespace
}  // namespace facturacion
