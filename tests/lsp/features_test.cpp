// What the language server answers about a document's names: hover,
// definition, references, highlights, the outline, completion, signature
// help and rename, each at the protocol's positions (UTF-16 code units,
// tabs and characters of several bytes before the names).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "lsp/server.h"

using JSON = nlohmann::json;

namespace {

const std::string URI = "file:///work/t.pas";

struct SESSION {
  LSPSERVER S;
  int NEXTID = 2;
  explicit SESSION(const std::string& TEXT) {
    LSPHANDLE(S, JSON{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", JSON::object()}}.dump());
    LSPHANDLE(S, JSON{{"jsonrpc", "2.0"},
                      {"method", "textDocument/didOpen"},
                      {"params", {{"textDocument", {{"uri", URI}, {"languageId", "pascal"}, {"version", 1}, {"text", TEXT}}}}}}
                     .dump());
  }
  // The answer to METHOD at (LINE, CHARACTER), both from 0: its result, or
  // its error.
  JSON ASK(const std::string& METHOD, int LINE, int CHARACTER, JSON MORE = JSON::object()) {
    MORE["textDocument"] = {{"uri", URI}};
    if (LINE >= 0) MORE["position"] = {{"line", LINE}, {"character", CHARACTER}};
    const auto OUT = LSPHANDLE(S, JSON{{"jsonrpc", "2.0"}, {"id", NEXTID++}, {"method", METHOD}, {"params", MORE}}.dump());
    EXPECT_EQ(OUT.size(), 1u);
    const JSON A = JSON::parse(OUT.at(0));
    return A.contains("error") ? A["error"] : A["result"];
  }
};

JSON RANGE(int LINE, int START, int END) {
  return {{"start", {{"line", LINE}, {"character", START}}}, {"end", {{"line", LINE}, {"character", END}}}};
}

// A program with a tab, a character of two bytes and one of four (two UTF-16
// code units) before names, so that display columns and code units differ.
const std::string PROGRAM =
    "program t; { é }\n"                               // 0
    "const k = 3;\n"                                   // 1
    "type r = record a: integer; b: char end;\n"       // 2
    "var x: r; n: integer;\n"                          // 3
    "procedure p(var v: integer; w: char);\n"          // 4
    "var n: char;\n"                                   // 5
    "begin v := k; n := w end;\n"                      // 6
    "begin\n"                                          // 7
    "\tp(n, 'c'); { \xF0\x9F\x99\x82 } x.a := n\n"     // 8: tab, then a 4-byte character before x
    "end.\n";                                          // 9

TEST(LanguageServerNames, HoverTellsWhatTheNameIsWhereItStands) {
  SESSION S(PROGRAM);
  // x on line 8 stands after a tab (display columns 1..8), "p(n, 'c'); { ",
  // a character of two code units and " } ": code unit 1 + 12 + 2 + 3 = 18,
  // x at 19 to 20. The cursor just after a name still names it.
  const JSON H = S.ASK("textDocument/hover", 8, 20);
  ASSERT_TRUE(H.is_object()) << H;
  EXPECT_EQ(H["range"], RANGE(8, 19, 20));
  const std::string TEXT = H["contents"]["value"];
  EXPECT_NE(TEXT.find("var x: r"), std::string::npos) << TEXT;
  EXPECT_NE(TEXT.find("A global variable: 3 bytes at displacement 9"), std::string::npos) << TEXT;
  struct {
    int LINE, CHARACTER;
    const char* SAYS;
  } const CASES[] = {
      {6, 11, "const k = 3"},
      {6, 6, "var v: integer"},                 // the var parameter
      {6, 14, "var n: char"},                   // the local, not the global n
      {8, 3, "var n: integer"},                 // the global
      {8, 1, "procedure p(var v: integer; w: char)"},
      {8, 21, "a: integer"},                    // the field
      {3, 7, "type r = record a: integer; b: char end"},
      {3, 14, "type integer"},                  // a standard name's help
  };
  for (const auto& C : CASES) {
    const JSON A = S.ASK("textDocument/hover", C.LINE, C.CHARACTER);
    ASSERT_TRUE(A.is_object()) << C.LINE << ":" << C.CHARACTER;
    EXPECT_NE(A["contents"]["value"].get<std::string>().find(C.SAYS), std::string::npos)
        << C.LINE << ":" << C.CHARACTER << " " << A["contents"]["value"];
  }
  EXPECT_TRUE(S.ASK("textDocument/hover", 7, 2).is_null());  // a word symbol
}

TEST(LanguageServerNames, DefinitionReferencesAndHighlights) {
  SESSION S(PROGRAM);
  EXPECT_EQ(S.ASK("textDocument/definition", 8, 3), (JSON{{"uri", URI}, {"range", RANGE(3, 10, 11)}}));
  EXPECT_TRUE(S.ASK("textDocument/definition", 3, 14).is_null());  // integer: no place of its own
  // The global n: declared on line 3, used twice on line 8; the local n of
  // p is another name.
  const JSON WITH = S.ASK("textDocument/references", 8, 3, {{"context", {{"includeDeclaration", true}}}});
  const JSON WITHOUT = S.ASK("textDocument/references", 8, 3, {{"context", {{"includeDeclaration", false}}}});
  ASSERT_EQ(WITH.size(), 3u) << WITH;
  EXPECT_EQ(WITH[0]["range"], RANGE(3, 10, 11));
  EXPECT_EQ(WITH[1]["range"], RANGE(8, 3, 4));
  EXPECT_EQ(WITH[2]["range"], RANGE(8, 26, 27));
  EXPECT_EQ(WITHOUT.size(), 2u);
  const JSON LIGHTS = S.ASK("textDocument/documentHighlight", 6, 14);
  ASSERT_EQ(LIGHTS.size(), 2u) << LIGHTS;  // the local n: declared, then assigned
  EXPECT_EQ(LIGHTS[0]["range"], RANGE(5, 4, 5));
  EXPECT_EQ(LIGHTS[1]["range"], RANGE(6, 14, 15));
}

TEST(LanguageServerNames, TheOutlineIsATreeOfRoutinesAndDeclarations) {
  SESSION S(PROGRAM);
  const JSON TREE = S.ASK("textDocument/documentSymbol", -1, 0);
  ASSERT_EQ(TREE.size(), 1u);
  EXPECT_EQ(TREE[0]["name"], "t");
  EXPECT_EQ(TREE[0]["kind"], 2);  // module
  std::vector<std::string> NAMES;
  for (const JSON& C : TREE[0]["children"]) NAMES.push_back(C["name"]);
  EXPECT_EQ(NAMES, (std::vector<std::string>{"k", "r", "x", "n", "p"}));
  const JSON& R = TREE[0]["children"][1];
  EXPECT_EQ(R["kind"], 23);  // struct
  ASSERT_EQ(R["children"].size(), 2u);
  EXPECT_EQ(R["children"][1]["name"], "b");
  EXPECT_EQ(R["children"][1]["kind"], 8);  // field
  const JSON& P = TREE[0]["children"][4];
  EXPECT_EQ(P["kind"], 12);
  EXPECT_EQ(P["detail"], "procedure p(var v: integer; w: char)");
  EXPECT_EQ(P["selectionRange"], RANGE(4, 10, 11));
  // From the name in its heading to the end of its block.
  EXPECT_EQ(P["range"], (JSON{{"start", {{"line", 4}, {"character", 10}}}, {"end", {{"line", 6}, {"character", 25}}}}));
  ASSERT_EQ(P["children"].size(), 1u);  // its local n; the parameters are in its heading
  EXPECT_EQ(P["children"][0]["name"], "n");
}

std::set<std::string> LABELS(const JSON& LIST, bool WORDS = false) {
  std::set<std::string> OUT;
  for (const JSON& I : LIST["items"])
    if (WORDS == (I["kind"] == 14)) OUT.insert(I["label"].get<std::string>());
  return OUT;
}

TEST(LanguageServerNames, CompletionOffersWhatIsVisibleAtTheCursor) {
  SESSION S(PROGRAM);
  // In p's body: its parameters and local, the globals and p itself, not
  // the fields; the local n hides the global one.
  const JSON IN_P = S.ASK("textDocument/completion", 6, 6);
  const std::set<std::string> NAMES = LABELS(IN_P);
  for (const char* N : {"v", "w", "n", "k", "r", "x", "p", "writeln", "integer", "true"})
    EXPECT_TRUE(NAMES.count(N) == 1) << N;
  EXPECT_EQ(NAMES.count("a"), 0u);
  for (const JSON& I : IN_P["items"])
    if (I["label"] == "n") {
      EXPECT_EQ(I["detail"], "var n: char");
    }
  const std::set<std::string> WORDS = LABELS(IN_P, true);
  for (const char* W : {"begin", "procedure", "otherwise", "downto"}) EXPECT_TRUE(WORDS.count(W) == 1) << W;
  // In the program's body, p's names are gone.
  const JSON IN_MAIN = S.ASK("textDocument/completion", 8, 1);
  const std::set<std::string> MAIN = LABELS(IN_MAIN);
  EXPECT_EQ(MAIN.count("v"), 0u);
  EXPECT_EQ(MAIN.count("p"), 1u);
  for (const JSON& I : IN_MAIN["items"])
    if (I["label"] == "n") {
      EXPECT_EQ(I["detail"], "var n: integer");
    }
  // Before a declaration, not yet: on line 1, x and p are still to come.
  const std::set<std::string> EARLY = LABELS(S.ASK("textDocument/completion", 1, 0));
  EXPECT_EQ(EARLY.count("x"), 0u);
  // After "x.": the fields of its record, and only those.
  EXPECT_EQ(LABELS(S.ASK("textDocument/completion", 8, 21)), (std::set<std::string>{"a", "b"}));
}

TEST(LanguageServerNames, SignatureHelpFollowsTheArguments) {
  SESSION S("program s;\n"
            "var i: integer;\n"
            "procedure move(var from: integer; steps: integer; c: char);\n"
            "begin end;\n"
            "begin move(i, ',' , \n"
            "end.\n");
  const JSON A = S.ASK("textDocument/signatureHelp", 4, 20);
  ASSERT_TRUE(A.is_object()) << A;
  const std::string LABEL = A["signatures"][0]["label"];
  EXPECT_EQ(LABEL, "procedure move(var from: integer; steps: integer; c: char)");
  EXPECT_EQ(A["activeParameter"], 2);  // the comma inside the string does not count
  const JSON& P = A["signatures"][0]["parameters"];
  ASSERT_EQ(P.size(), 3u);
  EXPECT_EQ(LABEL.substr(P[1]["label"][0], P[1]["label"][1].get<std::size_t>() - P[1]["label"][0].get<std::size_t>()),
            "steps: integer");
  EXPECT_EQ(S.ASK("textDocument/signatureHelp", 4, 11)["activeParameter"], 0);
  EXPECT_TRUE(S.ASK("textDocument/signatureHelp", 4, 3).is_null());  // not inside a call
}

TEST(LanguageServerNames, RenameKnowsNamesCountEightCharacters) {
  SESSION S("program r;\n"
            "var counter10, total: integer;\n"
            "begin counter11 := 1; total := counter10 end.\n");
  EXPECT_EQ(S.ASK("textDocument/prepareRename", 2, 8),
            (JSON{{"range", RANGE(2, 6, 15)}, {"placeholder", "counter10"}}));
  // Every spelling of the name, each replaced whole.
  const JSON EDIT = S.ASK("textDocument/rename", 2, 8, {{"newName", "tally"}});
  ASSERT_TRUE(EDIT.contains("changes")) << EDIT;
  const JSON& EDITS = EDIT["changes"][URI];
  ASSERT_EQ(EDITS.size(), 3u);
  EXPECT_EQ(EDITS[0]["range"], RANGE(1, 4, 13));
  EXPECT_EQ(EDITS[1]["range"], RANGE(2, 6, 15));
  EXPECT_EQ(EDITS[2]["range"], RANGE(2, 31, 40));
  EXPECT_EQ(EDITS[1]["newText"], "tally");
  // Refused: a name that is total's to the compiler, a word, no name at
  // all, a standard name; each with a message and the edit not made.
  struct {
    int LINE, CHARACTER;
    const char* NEWNAME;
    const char* SAYS;
  } const REFUSED[] = {
      {2, 8, "total", "the same name as 'total' declared at 2:16"},
      {2, 8, "procedures", "read as the word 'procedure'"},
      {2, 8, "9lives", "is not a name"},
      {2, 2, "x", "no declared name"},
  };
  for (const auto& R : REFUSED) {
    const JSON A = S.ASK("textDocument/rename", R.LINE, R.CHARACTER, {{"newName", R.NEWNAME}});
    ASSERT_TRUE(A.contains("code")) << R.NEWNAME << " " << A;
    EXPECT_NE(A["message"].get<std::string>().find(R.SAYS), std::string::npos) << A["message"];
  }
  // A respelling of the same eight characters is no clash.
  EXPECT_TRUE(S.ASK("textDocument/rename", 2, 8, {{"newName", "counter1x"}}).contains("changes"));
}

TEST(LanguageServerNames, QuestionsAboutAnyTextNeverFail) {
  // Half-typed programs: every position of every line asked every question.
  for (const std::string& TEXT : {std::string("program q; var a: integer; begin a := a. end"),
                                  std::string("procedure (;\n\tbegin x^.y["), PROGRAM.substr(0, PROGRAM.size() / 2)}) {
    SESSION S(TEXT);
    for (int L = 0; L < 4; ++L)
      for (int C = 0; C < 50; C += 3)
        for (const char* M : {"textDocument/hover", "textDocument/definition", "textDocument/completion",
                              "textDocument/signatureHelp", "textDocument/documentHighlight", "textDocument/prepareRename"})
          S.ASK(M, L, C);
    EXPECT_TRUE(S.ASK("textDocument/documentSymbol", -1, 0).is_array());
  }
}

}  // namespace
