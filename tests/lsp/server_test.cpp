// The language server as an editor drives it: the order of the protocol's
// messages, documents opened and changed (whole and by ranges), the
// compiler's diagnostics at the protocol's positions, malformed messages
// answered and never fatal, and the framing of messages on a stream.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "driver/compiler.h"
#include "lsp/server.h"
#include "support/files.h"
#include "support/sources.h"

using JSON = nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::vector<JSON> SEND(LSPSERVER& S, const JSON& MESSAGE) {
  std::vector<JSON> OUT;
  for (const std::string& BODY : LSPHANDLE(S, MESSAGE.dump())) OUT.push_back(JSON::parse(BODY));
  return OUT;
}

JSON REQUEST(int ID, const std::string& METHOD, const JSON& PARAMS = JSON::object()) {
  return {{"jsonrpc", "2.0"}, {"id", ID}, {"method", METHOD}, {"params", PARAMS}};
}
JSON NOTIFICATION(const std::string& METHOD, const JSON& PARAMS = JSON::object()) {
  return {{"jsonrpc", "2.0"}, {"method", METHOD}, {"params", PARAMS}};
}

LSPSERVER STARTED() {
  LSPSERVER S;
  SEND(S, REQUEST(1, "initialize", {{"capabilities", JSON::object()}}));
  SEND(S, NOTIFICATION("initialized"));
  return S;
}

JSON OPEN(LSPSERVER& S, const std::string& URI, const std::string& TEXT) {
  const auto OUT = SEND(S, NOTIFICATION("textDocument/didOpen",
                                        {{"textDocument", {{"uri", URI}, {"languageId", "pascal"}, {"version", 1}, {"text", TEXT}}}}));
  EXPECT_EQ(OUT.size(), 1u);
  return OUT.empty() ? JSON() : OUT[0];
}

// A diagnostic as (line, start, end, code) in the protocol's terms.
struct PLACED {
  int LINE, START, END;
  JSON CODE;
  bool operator==(const PLACED&) const = default;
};
std::ostream& operator<<(std::ostream& OS, const PLACED& P) {
  return OS << P.LINE << ":" << P.START << "-" << P.END << " " << P.CODE.dump();
}
std::vector<PLACED> PLACES(const JSON& PUBLISHED) {
  std::vector<PLACED> OUT;
  for (const JSON& D : PUBLISHED["params"]["diagnostics"])
    OUT.push_back({D["range"]["start"]["line"], D["range"]["start"]["character"], D["range"]["end"]["character"],
                   D.value("code", JSON())});
  return OUT;
}

TEST(LanguageServer, MessagesInTheirOrder) {
  LSPSERVER S;
  auto OUT = SEND(S, REQUEST(7, "textDocument/hover"));
  ASSERT_EQ(OUT.size(), 1u);
  EXPECT_EQ(OUT[0]["error"]["code"], -32002);
  OUT = SEND(S, REQUEST(1, "initialize", {{"capabilities", JSON::object()}}));
  EXPECT_EQ(OUT[0]["id"], 1);
  EXPECT_EQ(OUT[0]["result"]["capabilities"]["textDocumentSync"]["change"], 2);
  EXPECT_TRUE(SEND(S, NOTIFICATION("initialized")).empty());
  OUT = SEND(S, REQUEST(2, "no/such"));
  EXPECT_EQ(OUT[0]["error"]["code"], -32601);
  OUT = SEND(S, REQUEST(3, "shutdown"));
  EXPECT_TRUE(OUT[0]["result"].is_null());
  OUT = SEND(S, REQUEST(4, "initialize"));
  EXPECT_EQ(OUT[0]["error"]["code"], -32600);
  SEND(S, NOTIFICATION("exit"));
  EXPECT_TRUE(S.EXITED);
  EXPECT_EQ(S.EXITSTATUS, 0);
  LSPSERVER ABRUPT = STARTED();
  SEND(ABRUPT, NOTIFICATION("exit"));
  EXPECT_EQ(ABRUPT.EXITSTATUS, 1);
}

// Ranges worked out by hand: line from 0, UTF-16 units from 0, over the
// symbol the compiler names (its first character at the display column).
TEST(LanguageServer, DiagnosticsAtTheProtocolsPositions) {
  LSPSERVER S = STARTED();
  // Line 4: a tab (display columns 1..8), "x" at 9; line 5: "é" is two bytes
  // and one unit, "🙂" four bytes and two units, then "zzz := 1".
  const std::string TEXT =
      "program p;\nvar i: integer;\nbegin\n\tx := 1;\n  { \xC3\xA9\xF0\x9F\x99\x82 } zzz := 'ab''c' + i\nend.\n";
  const JSON P = OPEN(S, "file:///work/p.pas", TEXT);
  EXPECT_EQ(P["method"], "textDocument/publishDiagnostics");
  EXPECT_EQ(P["params"]["uri"], "file:///work/p.pas");
  EXPECT_EQ(P["params"]["version"], 1);
  // x: 104 at 3:1-2; zzz: 104 at line 4, after "  { é🙂 } " (2+1+1+1+2+1+1+1 = 10 units).
  const std::vector<PLACED> WANT = {{3, 1, 2, 104}, {4, 10, 13, 104}};
  const std::vector<PLACED> GOT = PLACES(P);
  ASSERT_GE(GOT.size(), 2u);
  EXPECT_EQ(std::vector<PLACED>(GOT.begin(), GOT.begin() + 2), WANT);
  EXPECT_EQ(P["params"]["diagnostics"][0]["severity"], 1);
  EXPECT_EQ(P["params"]["diagnostics"][0]["message"], "Identifier not declared");

  // An edit by range (the protocol's units) that declares the names clears them.
  const auto OUT = SEND(S, NOTIFICATION("textDocument/didChange",
                                        {{"textDocument", {{"uri", "file:///work/p.pas"}, {"version", 2}}},
                                         {"contentChanges",
                                          {{{"range", {{"start", {{"line", 1}, {"character", 5}}}, {"end", {{"line", 1}, {"character", 5}}}}},
                                            {"text", ", x, zzz"}}}}}));
  ASSERT_EQ(OUT.size(), 1u);
  EXPECT_EQ(OUT[0]["params"]["version"], 2);
  for (const PLACED& D : PLACES(OUT[0])) EXPECT_NE(D.CODE, 104) << D;
  EXPECT_EQ(S.DOCUMENTS["file:///work/p.pas"].TEXT.substr(0, 34), "program p;\nvar i, x, zzz: integer;");

  // The whole text replaced; then closed, its diagnostics taken back.
  const auto WHOLE = SEND(S, NOTIFICATION("textDocument/didChange",
                                          {{"textDocument", {{"uri", "file:///work/p.pas"}, {"version", 3}}},
                                           {"contentChanges", {{{"text", "program p;\nbegin\n"}}}}}));
  ASSERT_EQ(WHOLE.size(), 1u);
  ASSERT_EQ(WHOLE[0]["params"]["diagnostics"].size(), 1u);
  // A premature end: at the end of the last line, "begin" (5 units).
  EXPECT_EQ(PLACES(WHOLE[0])[0].LINE, 1);
  EXPECT_EQ(PLACES(WHOLE[0])[0].START, 5);
  const auto CLOSED = SEND(S, NOTIFICATION("textDocument/didClose", {{"textDocument", {{"uri", "file:///work/p.pas"}}}}));
  ASSERT_EQ(CLOSED.size(), 1u);
  EXPECT_TRUE(CLOSED[0]["params"]["diagnostics"].empty());
  EXPECT_TRUE(S.DOCUMENTS.empty());
}

TEST(LanguageServer, PositionsConvert) {
  const std::string TEXT = "ab\r\n\t\xC3\xA9\xF0\x9F\x99\x82x\nlast";
  const struct {
    long long LINE, CHARACTER;
    std::size_t OFFSET;
  } CASES[] = {
      {0, 0, 0}, {0, 2, 2}, {0, 9, 2},   // a CR LF ends the line
      {1, 1, 5}, {1, 2, 7}, {1, 4, 11},  // é one unit, 🙂 two
      {1, 5, 12}, {2, 4, 17}, {9, 0, 17},
  };
  for (const auto& C : CASES) EXPECT_EQ(OFFSETOF(TEXT, C.LINE, C.CHARACTER), C.OFFSET) << C.LINE << ":" << C.CHARACTER;
  const struct {
    int LINE, COLUMN;
    LSPRANGE WANT;
  } RANGES[] = {
      {1, 1, {0, 0, 2}},   // "ab" as one name
      {2, 9, {1, 1, 2}},   // after the tab: é, one character
      {2, 11, {1, 4, 5}},  // x after 🙂
      {3, 99, {2, 4, 4}},  // past the end: empty at the end
  };
  for (const auto& R : RANGES) EXPECT_EQ(RANGEOF(TEXT, R.LINE, R.COLUMN), R.WANT) << R.LINE << ":" << R.COLUMN;
  EXPECT_EQ(RANGEOF("x := 'it''s' + 1", 1, 6), (LSPRANGE{0, 5, 12}));
  EXPECT_EQ(RANGEOF("a:=$FF..", 1, 2), (LSPRANGE{0, 1, 3}));
  EXPECT_EQ(RANGEOF("a:=$FF..", 1, 4), (LSPRANGE{0, 3, 6}));
}


// For every program under tests/, as it stands and made to have errors,
// the server's diagnostics stand where --diagnostics=gnu puts them: the
// line, and the display column of the range's first character counted with
// tab stops of 8.
TEST(LanguageServer, RangesAgreeWithTheCompilersLines) {
  int CHECKED = 0;
  std::vector<std::string> SOURCES;
  for (const auto& E : fs::recursive_directory_iterator(fs::path(KORVALEN_SOURCE_DIR) / "tests"))
    if (E.is_regular_file() && E.path().extension() == ".pas") {
      SOURCES.push_back(READFILE(E.path()));
      SOURCES.push_back(WITHERRORS(SOURCES.back()));
    }
  for (const std::string& TEXT : SOURCES) {
    const COMPILATION C = COMPILESTRING(TEXT, "t.pas");
    if (C.DIAGNOSTICS.empty()) continue;
    // An editor sends UTF-8 only; a source that is not (UTF-16, stray bytes) cannot be opened.
    try {
      (void)JSON(TEXT).dump();
    } catch (const JSON::exception&) {
      continue;
    }
    LSPSERVER S = STARTED();
    const JSON P = OPEN(S, "file:///t.pas", TEXT);
    std::vector<std::pair<int, int>> WANT, GOT;
    for (const DIAGNOSTIC& D : C.DIAGNOSTICS) WANT.push_back({D.LINE, D.COLUMN});
    std::vector<std::string> LINES;
    std::istringstream FROM(TEXT);
    for (std::string L; std::getline(FROM, L);) LINES.push_back(L);
    for (const JSON& D : P["params"]["diagnostics"]) {
      if (D["severity"] != 1) continue;
      const int LINE = D["range"]["start"]["line"];
      const std::string L = LINE < static_cast<int>(LINES.size()) ? LINES[static_cast<std::size_t>(LINE)] : "";
      // The display column of the start: UTF-16 units walked as bytes here,
      // since the suite's sources are plain bytes below 128 where it matters.
      int COLUMN = 1, UNITS = 0;
      for (unsigned char CH : L) {
        if (UNITS == D["range"]["start"]["character"]) break;
        if ((CH & 0xC0) == 0x80) continue;
        COLUMN = CH == '\t' ? (COLUMN - 1) / 8 * 8 + 9 : COLUMN + 1;
        UNITS += CH >= 0xF0 ? 2 : 1;
      }
      GOT.push_back({LINE + 1, COLUMN});
    }
    std::sort(WANT.begin(), WANT.end());
    std::sort(GOT.begin(), GOT.end());
    EXPECT_EQ(GOT, WANT) << TEXT.substr(0, 200);
    ++CHECKED;
  }
  EXPECT_GT(CHECKED, 50);
}

TEST(LanguageServer, MalformedMessagesAreAnswered) {
  LSPSERVER S = STARTED();
  const struct {
    const char* WHAT;
    std::string BODY;
    int CODE;  // 0: no answer
  } CASES[] = {
      {"not JSON", "{\"jsonrpc\": ", -32700},
      {"not an object", "[1, 2]", 0},
      {"a request without a method", "{\"jsonrpc\":\"2.0\",\"id\":5}", -32600},
      {"parameters of the wrong type", REQUEST(6, "textDocument/didOpen", {{"textDocument", 3}}).dump(), -32602},
      {"a notification with broken parameters", NOTIFICATION("textDocument/didOpen", {{"x", 1}}).dump(), 0},
      {"a change of a document never opened",
       NOTIFICATION("textDocument/didChange",
                    {{"textDocument", {{"uri", "file:///none"}}}, {"contentChanges", JSON::array()}})
           .dump(),
       0},
      {"a range past the text", "", 0},
  };
  for (const auto& C : CASES) {
    if (C.BODY.empty()) continue;
    const std::vector<std::string> OUT = LSPHANDLE(S, C.BODY);
    if (C.CODE == 0) {
      EXPECT_TRUE(OUT.empty()) << C.WHAT;
    } else {
      ASSERT_EQ(OUT.size(), 1u) << C.WHAT;
      EXPECT_EQ(JSON::parse(OUT[0])["error"]["code"], C.CODE) << C.WHAT;
    }
  }
  // A range far past the text's end edits at its end.
  OPEN(S, "file:///q.pas", "begin end.");
  SEND(S, NOTIFICATION("textDocument/didChange",
                       {{"textDocument", {{"uri", "file:///q.pas"}, {"version", 2}}},
                        {"contentChanges",
                         {{{"range", {{"start", {{"line", 40}, {"character", 3}}}, {"end", {{"line", 2}, {"character", 900}}}}},
                           {"text", "\n"}}}}}));
  EXPECT_EQ(S.DOCUMENTS["file:///q.pas"].TEXT, "begin end.\n");
}

TEST(LanguageServer, FramingOnAStream) {
  std::ostringstream OUT;
  WRITEMESSAGE(OUT, "{\"a\":\"\xC3\xA9\"}");
  EXPECT_EQ(OUT.str(), "Content-Length: 10\r\n\r\n{\"a\":\"\xC3\xA9\"}");
  std::istringstream IN(OUT.str() + "content-length: 2\r\nContent-Type: x\r\n\r\n{}" + "Content-Length: x1\r\n\r\n" +
                        "X-Other: 1\r\n\r\n" + "Content-Length: 5\r\n\r\n{}");
  std::string BODY, PROBLEM;
  ASSERT_TRUE(READMESSAGE(IN, BODY, PROBLEM));
  EXPECT_EQ(BODY, "{\"a\":\"\xC3\xA9\"}");
  ASSERT_TRUE(READMESSAGE(IN, BODY, PROBLEM));
  EXPECT_EQ(BODY, "{}");
  EXPECT_FALSE(READMESSAGE(IN, BODY, PROBLEM));
  EXPECT_EQ(PROBLEM, "a Content-Length that is no number");
  EXPECT_FALSE(READMESSAGE(IN, BODY, PROBLEM));
  EXPECT_EQ(PROBLEM, "a message without Content-Length");
  EXPECT_FALSE(READMESSAGE(IN, BODY, PROBLEM));
  EXPECT_EQ(PROBLEM, "the stream ended inside a message");
  EXPECT_FALSE(READMESSAGE(IN, BODY, PROBLEM));
  EXPECT_EQ(PROBLEM, "");
}

}  // namespace
