// libFuzzer target: the language server given any document and any
// messages. The bytes up to the first NUL are a document's text (opened,
// then changed by ranges taken from the following bytes, then asked about
// the names at places the next bytes give), the rest are message bodies
// separated by NULs. Every answer must be JSON; nothing may crash or hang.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lsp/server.h"

using JSON = nlohmann::json;

namespace {

void SENDALL(LSPSERVER& S, const std::string& BODY) {
  for (const std::string& OUT : LSPHANDLE(S, BODY))
    if (JSON::parse(OUT, nullptr, false).is_discarded()) std::abort();
}

std::string TEXTOF(const JSON& J) { return J.dump(-1, ' ', false, JSON::error_handler_t::replace); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* DATA, std::size_t SIZE) {
  const std::string INPUT(reinterpret_cast<const char*>(DATA), SIZE);
  const std::size_t NUL = INPUT.find('\0');
  const std::string TEXT = INPUT.substr(0, NUL);
  LSPSERVER S;
  SENDALL(S, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  SENDALL(S, TEXTOF({{"jsonrpc", "2.0"},
                     {"method", "textDocument/didOpen"},
                     {"params", {{"textDocument", {{"uri", "file:///f.pas"}, {"version", 1}, {"text", TEXT}}}}}}));
  if (NUL == std::string::npos) return 0;
  // Edits at places the next bytes give, then raw messages.
  std::size_t AT = NUL + 1;
  for (int K = 0; K < 4 && AT + 4 <= INPUT.size(); ++K, AT += 4) {
    const auto B = [&](std::size_t I) { return static_cast<unsigned char>(INPUT[AT + I]); };
    SENDALL(S, TEXTOF({{"jsonrpc", "2.0"},
                       {"method", "textDocument/didChange"},
                       {"params",
                        {{"textDocument", {{"uri", "file:///f.pas"}, {"version", K + 2}}},
                         {"contentChanges",
                          {{{"range", {{"start", {{"line", B(0) % 16}, {"character", B(1) % 64}}},
                                       {"end", {{"line", B(2) % 16}, {"character", B(3) % 64}}}}},
                            {"text", INPUT.substr(AT, 4)}}}}}}}));
  }
  // Every question about names, at places the next bytes give.
  const char* const QUESTIONS[] = {"hover", "definition", "references", "documentHighlight", "completion",
                                   "signatureHelp", "prepareRename", "rename", "documentSymbol"};
  for (int K = 0; K < 3 && AT + 3 <= INPUT.size(); ++K, AT += 3) {
    const auto B = [&](std::size_t I) { return static_cast<unsigned char>(INPUT[AT + I]); };
    const JSON POSITION = {{"line", B(0) % 16}, {"character", B(1) % 64}};
    SENDALL(S, TEXTOF({{"jsonrpc", "2.0"},
                       {"id", K + 10},
                       {"method", std::string("textDocument/") + QUESTIONS[B(2) % std::size(QUESTIONS)]},
                       {"params", {{"textDocument", {{"uri", "file:///f.pas"}}},
                                   {"position", POSITION},
                                   {"context", {{"includeDeclaration", (B(2) & 1) != 0}}},
                                   {"newName", INPUT.substr(AT, 1 + B(2) % 3)}}}}));
  }
  while (AT < INPUT.size()) {
    std::size_t END = INPUT.find('\0', AT);
    if (END == std::string::npos) END = INPUT.size();
    SENDALL(S, INPUT.substr(AT, END - AT));
    AT = END + 1;
  }
  return 0;
}
