/*
 * Speaks the language server protocol: READMESSAGE takes one framed body off a stream, LSPHANDLE
 * turns it into the texts to send back, and WRITEMESSAGE frames a text for sending. Between calls
 * the state lives in LSPSERVER: the life cycle flags and the open documents by URI, each with
 * text, version and index. Opening or changing a document compiles it at once, so a later request
 * sees an index that belongs to the current text. Requests are served only between initialize and
 * shutdown, while exit is obeyed at any time. The text helpers convert between bytes, UTF-16 units
 * and display columns, here and for the feature answers.
 */
#include "lsp/server.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "driver/compiler.h"
#include "lsp/features.h"

using JSON = nlohmann::json;

namespace {

// The protocol's error codes.
constexpr int PARSEERROR = -32700, INVALIDREQUEST = -32600, METHODNOTFOUND = -32601, INVALIDPARAMS = -32602,
              NOTINITIALIZED = -32002;

// In UTF-8 the bytes after a character's first have the form 10xxxxxx; skipping them counts
// characters instead of bytes.
bool CONTINUATION(unsigned char C) { return (C & 0xC0) == 0x80; }

// ASCII only and independent of the locale, so a byte of an accented letter is not taken for part
// of a name.
bool ISLETTER(unsigned char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool ISDIGIT(unsigned char C) { return C >= '0' && C <= '9'; }

// The end of the symbol that starts at byte AT of the line [AT, TO).
std::size_t SYMBOLEND(const std::string& TEXT, std::size_t AT, std::size_t TO) {
  // A place at or past the line's end has no symbol, and its range is empty.
  if (AT >= TO) return AT;
  const auto C = static_cast<unsigned char>(TEXT[AT]);
  // Gives 0 past the line's end, which is neither letter, digit nor operator, so the loops below
  // stop there. The string loop needs its own bound, since 0 also differs from the quote it looks
  // for.
  const auto NEXT = [&](std::size_t I) { return I < TO ? static_cast<unsigned char>(TEXT[I]) : 0; };
  std::size_t I = AT + 1;
  if (ISLETTER(C)) {
    while (ISLETTER(NEXT(I)) || ISDIGIT(NEXT(I))) ++I;
  } else if (ISDIGIT(C)) {
    while (ISDIGIT(NEXT(I))) ++I;
  } else if (C == '$') {
    while (std::isxdigit(NEXT(I)) != 0) ++I;
  } else if (C == '\'' || C == '"') {
    // A doubled quote stands for one; an unclosed string runs to the line's end.
    for (;;) {
      while (I < TO && NEXT(I) != C) ++I;
      if (I >= TO) break;
      ++I;
      // In 'it''s' the quote at byte 3 is followed by another, so the string goes on; the one at
      // byte 6 is not, and the end is 7.
      if (NEXT(I) != C) break;
      ++I;
    }
  } else if ((C == ':' && NEXT(I) == '=') || (C == '.' && NEXT(I) == '.') ||
             (C == '<' && (NEXT(I) == '=' || NEXT(I) == '>')) || (C == '>' && NEXT(I) == '=')) {
    ++I;
  } else {
    while (I < TO && CONTINUATION(NEXT(I))) ++I;
  }
  return I;
}

// A message's text; a byte that is no UTF-8 (none should reach here) is
// replaced rather than ending the server.
std::string TEXTOF(const JSON& J) { return J.dump(-1, ' ', false, JSON::error_handler_t::replace); }

// Takes values already in the protocol's count, both from 0, unlike the function of this name
// beside the feature answers.
JSON POSITION(int LINE, int CHARACTER) { return {{"line", LINE}, {"character", CHARACTER}}; }

// RESULT may be null and is still sent, since a successful response must have a result member.
JSON RESPONSE(const JSON& ID, const JSON& RESULT) { return {{"jsonrpc", "2.0"}, {"id", ID}, {"result", RESULT}}; }

JSON FAILURE(const JSON& ID, int CODE, const std::string& MESSAGE) {
  return {{"jsonrpc", "2.0"}, {"id", ID}, {"error", {{"code", CODE}, {"message", MESSAGE}}}};
}

// The file name a document is compiled as: the last part of its URI.
std::string NAMEOF(const std::string& URI) {
  // A URI ending in "/src/a.pas" gives "a.pas"; one without a slash is used whole, and one that
  // ends in a slash falls back to a fixed name.
  const std::size_t SLASH = URI.rfind('/');
  const std::string NAME = SLASH == std::string::npos ? URI : URI.substr(SLASH + 1);
  return NAME.empty() ? "program.pas" : NAME;
}

// The compiler reports a single place; RANGEOF widens it to the symbol there, so the editor has
// something to underline.
JSON DIAGNOSTICJSON(const std::string& TEXT, const DIAGNOSTIC& D) {
  const LSPRANGE R = RANGEOF(TEXT, D.LINE, D.COLUMN);
  JSON J = {{"range", {{"start", POSITION(R.LINE, R.START)}, {"end", POSITION(R.LINE, R.END)}}},
            {"source", "korvalen"},
            {"message", D.TEXT}};
  // The protocol's severities are 1 for an error, 2 for a warning and 3 for information. A kind
  // that is neither warning nor note counts as an error, and its number is sent only if it is
  // above 0.
  if (D.KIND == SEVERITY::WARNING) {
    J["severity"] = 2;
    J["code"] = "-W" + D.NAME;
  } else if (D.KIND == SEVERITY::NOTE) {
    J["severity"] = 3;
  } else {
    J["severity"] = 1;
    if (D.NUMBER > 0) J["code"] = D.NUMBER;
  }
  return J;
}

// Every error the listing shows and every warning of the document, each
// note joined to the diagnostic it belongs to (the one before it at its
// place) or standing alone.
JSON PUBLISH(const std::string& URI, LSPDOCUMENT& DOCUMENT) {
  TEXTOPTIONS OPTIONS;
  OPTIONS.INDEX = true;
  COMPILATION C = COMPILESTRING(DOCUMENT.TEXT, NAMEOF(URI), OPTIONS);
  // Stored together with the text it was made from. Whoever changes TEXT must come through here
  // again before a view is built, or the index's places would no longer fit.
  DOCUMENT.INDEX = std::move(C.INDEX);
  std::vector<DIAGNOSTIC> ALL = C.DIAGNOSTICS;
  ALL.insert(ALL.end(), C.WARNINGS.begin(), C.WARNINGS.end());
  // A stable sort keeps errors ahead of warnings at one place, and keeps a note behind the
  // diagnostic it followed.
  std::stable_sort(ALL.begin(), ALL.end(), [](const DIAGNOSTIC& A, const DIAGNOSTIC& B) {
    return A.LINE != B.LINE ? A.LINE < B.LINE : A.COLUMN < B.COLUMN;
  });
  JSON LIST = JSON::array();
  const DIAGNOSTIC* OWNER = nullptr;
  for (const DIAGNOSTIC& D : ALL) {
    // OWNER stays the same after a join, so several notes at one place gather under one
    // diagnostic. LIST.back() is its entry, because the two are set together below.
    if (D.KIND == SEVERITY::NOTE && OWNER != nullptr && OWNER->LINE == D.LINE && OWNER->COLUMN == D.COLUMN) {
      LIST.back()["message"] = LIST.back()["message"].get<std::string>() + "\nnote: " + D.TEXT;
      continue;
    }
    LIST.push_back(DIAGNOSTICJSON(DOCUMENT.TEXT, D));
    // A note that stands alone becomes an owner as well, and takes later notes at its place.
    OWNER = &D;
  }
  return {{"jsonrpc", "2.0"},
          {"method", "textDocument/publishDiagnostics"},
          {"params", {{"uri", URI}, {"version", DOCUMENT.VERSION}, {"diagnostics", LIST}}}};
}

// Announces just what LSPHANDLE answers, so the two must change together. The value 2 for change
// asks for edits by range, which APPLYCHANGE handles.
JSON CAPABILITIES() {
  return {{"capabilities",
           {{"textDocumentSync", {{"openClose", true}, {"change", 2}}},
            {"positionEncoding", "utf-16"},
            {"hoverProvider", true},
            {"definitionProvider", true},
            {"referencesProvider", true},
            {"documentHighlightProvider", true},
            {"documentSymbolProvider", true},
            {"completionProvider", {{"triggerCharacters", {"."}}}},
            {"signatureHelpProvider", {{"triggerCharacters", {"(", ","}}}},
            {"renameProvider", {{"prepareProvider", true}}}}},
          {"serverInfo", {{"name", "korvalen-lsp"}, {"version", "1.4"}}}};
}

// A change: the whole text, or a range of it replaced.
void APPLYCHANGE(std::string& TEXT, const JSON& CHANGE) {
  // Without a range the change carries the document's whole new text.
  if (!CHANGE.contains("range")) {
    TEXT = CHANGE.at("text").get<std::string>();
    return;
  }
  const JSON& R = CHANGE.at("range");
  // Both offsets are taken before the text is touched. OFFSETOF does not go past the end of the
  // text, so the replacement stays in bounds even for a place beyond it.
  std::size_t FROM = OFFSETOF(TEXT, R.at("start").at("line").get<long long>(), R.at("start").at("character").get<long long>());
  std::size_t TO = OFFSETOF(TEXT, R.at("end").at("line").get<long long>(), R.at("end").at("character").get<long long>());
  if (TO < FROM) std::swap(FROM, TO);
  TEXT.replace(FROM, TO - FROM, CHANGE.at("text").get<std::string>());
}

}  // namespace

LINESPAN LINEAT(const std::string& TEXT, long long LINE) {
  std::size_t FROM = 0;
  for (long long L = 0; L < LINE; ++L) {
    const std::size_t LF = TEXT.find('\n', FROM);
    if (LF == std::string::npos) return {TEXT.size(), TEXT.size()};
    FROM = LF + 1;
  }
  std::size_t TO = TEXT.find('\n', FROM);
  if (TO == std::string::npos) TO = TEXT.size();
  if (TO > FROM && TEXT[TO - 1] == '\r') TO -= 1;
  return {FROM, TO};
}

// Only lead bytes count. One of 0xF0 or more starts a four-byte character, which UTF-16 holds as a
// pair of units; shorter characters take one.
int UNITS(const std::string& TEXT, std::size_t FROM, std::size_t TO) {
  int N = 0;
  for (std::size_t I = FROM; I < TO; ++I) {
    const auto C = static_cast<unsigned char>(TEXT[I]);
    if (!CONTINUATION(C)) N += C >= 0xF0 ? 2 : 1;
  }
  return N;
}

// The way back from COLUMNAFTER. Tabs stop at columns 9, 17 and so on, so a column inside a tab's
// width gives the byte after the tab: column 5 of a line starting with one is byte 1. The result
// stays within the line and never splits a character.
std::size_t BYTEATCOLUMN(const std::string& TEXT, const LINESPAN& L, int COLUMN) {
  std::size_t AT = L.FROM;
  int AT_COLUMN = 1;
  while (AT < L.TO && AT_COLUMN < COLUMN) {
    const auto C = static_cast<unsigned char>(TEXT[AT]);
    if (C == '\t')
      AT_COLUMN = (AT_COLUMN - 1) / 8 * 8 + 9;
    else if (!CONTINUATION(C))
      AT_COLUMN += 1;
    ++AT;
    while (AT < L.TO && CONTINUATION(static_cast<unsigned char>(TEXT[AT]))) ++AT;
  }
  return AT;
}

// FROM must be the start of the line, or the tab stops come out wrong. For "a\tb" the column goes
// from 1 to 2 after the a and to 9 after the tab, so b stands at 9.
int COLUMNAFTER(const std::string& TEXT, std::size_t FROM, std::size_t AT) {
  int COLUMN = 1;
  for (std::size_t I = FROM; I < AT; ++I) {
    const auto C = static_cast<unsigned char>(TEXT[I]);
    if (C == '\t') COLUMN = (COLUMN - 1) / 8 * 8 + 9;
    else if (!CONTINUATION(C)) COLUMN += 1;
  }
  return COLUMN;
}

// Line numbers below 1 are placed on the first line, and a column past the line's end gives an
// empty range at that end.
LSPRANGE RANGEOF(const std::string& TEXT, int LINE, int COLUMN) {
  const LINESPAN L = LINEAT(TEXT, std::max(LINE, 1) - 1);
  const std::size_t AT = BYTEATCOLUMN(TEXT, L, COLUMN);
  const std::size_t END = SYMBOLEND(TEXT, AT, L.TO);
  return {std::max(LINE, 1) - 1, UNITS(TEXT, L.FROM, AT), UNITS(TEXT, L.FROM, END)};
}

// A line past the last gives the end of the text, and a character past the line gives the line's
// end, before "\r\n" or "\n". A position in the middle of a surrogate pair moves behind the whole
// character: character 1 before a four-byte one gives offset 4.
std::size_t OFFSETOF(const std::string& TEXT, long long LINE, long long CHARACTER) {
  std::size_t AT = 0;
  for (long long L = 0; L < LINE; ++L) {
    const std::size_t LF = TEXT.find('\n', AT);
    if (LF == std::string::npos) return TEXT.size();
    AT = LF + 1;
  }
  for (long long UNIT = 0; UNIT < CHARACTER && AT < TEXT.size() && TEXT[AT] != '\n';) {
    // Only a carriage return followed by a line feed ends the line; a lone one counts as a
    // character.
    if (TEXT[AT] == '\r' && AT + 1 < TEXT.size() && TEXT[AT + 1] == '\n') break;
    const auto C = static_cast<unsigned char>(TEXT[AT]);
    UNIT += C >= 0xF0 ? 2 : 1;
    ++AT;
    while (AT < TEXT.size() && CONTINUATION(static_cast<unsigned char>(TEXT[AT]))) ++AT;
  }
  return AT;
}

// Handles one message and returns the texts to send, possibly none. The order of the tests carries
// the life cycle: exit, then the state after shutdown, then initialize, then the state before it,
// and only then the documents.
std::vector<std::string> LSPHANDLE(LSPSERVER& SERVER, const std::string& BODY) {
  std::vector<std::string> OUT;
  // The last argument turns exceptions off, so bad input comes back as a discarded value. The
  // failure then has a null id, as no id could be read.
  const JSON MESSAGE = JSON::parse(BODY, nullptr, false);
  if (MESSAGE.is_discarded()) return {TEXTOF(FAILURE(nullptr, PARSEERROR, "the message is not JSON"))};
  if (!MESSAGE.is_object() || !MESSAGE.contains("method") || !MESSAGE["method"].is_string()) {
    // An answer to something the server never asked is passed over.
    if (MESSAGE.is_object() && MESSAGE.contains("id") && !MESSAGE.contains("result") && !MESSAGE.contains("error"))
      return {TEXTOF(FAILURE(MESSAGE["id"], INVALIDREQUEST, "a request needs a method"))};
    return {};
  }
  const std::string METHOD = MESSAGE["method"].get<std::string>();
  // An id makes a message a request. A notification gets no response, not even for an error, which
  // is why the failures below ask for REQUEST first.
  const bool REQUEST = MESSAGE.contains("id");
  const JSON ID = REQUEST ? MESSAGE["id"] : JSON();
  // Missing parameters become an empty object, so that at() throws and the request is answered as
  // malformed.
  const JSON PARAMS = MESSAGE.contains("params") ? MESSAGE["params"] : JSON::object();
  try {
    if (METHOD == "exit") {
      SERVER.EXITED = true;
      // The status tells whether the client asked for shutdown first: 0 if so, otherwise 1.
      SERVER.EXITSTATUS = SERVER.SHUTDOWN ? 0 : 1;
      return {};
    }
    if (SERVER.SHUTDOWN) {
      if (REQUEST) OUT.push_back(TEXTOF(FAILURE(ID, INVALIDREQUEST, "the server is shut down")));
      return OUT;
    }
    if (METHOD == "initialize") {
      // Sent without an id it cannot be answered, and the server stays uninitialized.
      if (!REQUEST) return {};
      SERVER.INITIALIZED = true;
      return {TEXTOF(RESPONSE(ID, CAPABILITIES()))};
    }
    if (!SERVER.INITIALIZED) {
      if (REQUEST) OUT.push_back(TEXTOF(FAILURE(ID, NOTINITIALIZED, "initialize comes first")));
      return OUT;
    }
    if (METHOD == "shutdown") {
      SERVER.SHUTDOWN = true;
      return {TEXTOF(RESPONSE(ID, nullptr))};
    }
    if (METHOD == "textDocument/didOpen") {
      const JSON& D = PARAMS.at("textDocument");
      const std::string URI = D.at("uri").get<std::string>();
      // Creates the entry, or takes over the one already open under this URI with its text
      // replaced.
      LSPDOCUMENT& DOCUMENT = SERVER.DOCUMENTS[URI];
      DOCUMENT.TEXT = D.at("text").get<std::string>();
      DOCUMENT.VERSION = D.value("version", 0LL);
      return {TEXTOF(PUBLISH(URI, DOCUMENT))};
    }
    if (METHOD == "textDocument/didChange") {
      const JSON& D = PARAMS.at("textDocument");
      const std::string URI = D.at("uri").get<std::string>();
      const auto IT = SERVER.DOCUMENTS.find(URI);
      if (IT == SERVER.DOCUMENTS.end()) return {};  // a change of a document never opened
      // The changes apply in order, each to the text the one before it left; compiling waits until
      // all are in.
      for (const JSON& CHANGE : PARAMS.at("contentChanges")) APPLYCHANGE(IT->second.TEXT, CHANGE);
      // If the client gives no version, the stored one is counted up.
      IT->second.VERSION = D.value("version", IT->second.VERSION + 1);
      return {TEXTOF(PUBLISH(URI, IT->second))};
    }
    if (METHOD == "textDocument/didClose") {
      const std::string URI = PARAMS.at("textDocument").at("uri").get<std::string>();
      SERVER.DOCUMENTS.erase(URI);
      // An empty list clears the marks the editor still shows for the closed document.
      return {TEXTOF(JSON{{"jsonrpc", "2.0"},
                          {"method", "textDocument/publishDiagnostics"},
                          {"params", {{"uri", URI}, {"diagnostics", JSON::array()}}}})};
    }
    if (REQUEST && METHOD.rfind("textDocument/", 0) == 0) {
      const std::string URI = PARAMS.at("textDocument").at("uri").get<std::string>();
      const auto IT = SERVER.DOCUMENTS.find(URI);
      if (IT == SERVER.DOCUMENTS.end()) return {TEXTOF(FAILURE(ID, INVALIDPARAMS, "the document " + URI + " is not open"))};
      // Holds references into the document's entry and is good only within this call.
      const LSPVIEW VIEW{URI, IT->second.TEXT, IT->second.INDEX};
      if (METHOD == "textDocument/documentSymbol") return {TEXTOF(RESPONSE(ID, OUTLINE(VIEW)))};
      // Reads the position only when an answer needs it, which the outline does not. If it is
      // missing, at() throws and the request fails as malformed.
      const auto WHERE = [&](auto ANSWER) {
        const JSON& P = PARAMS.at("position");
        return ANSWER(VIEW, P.at("line").get<long long>(), P.at("character").get<long long>());
      };
      if (METHOD == "textDocument/hover") return {TEXTOF(RESPONSE(ID, WHERE(HOVERAT)))};
      if (METHOD == "textDocument/definition") return {TEXTOF(RESPONSE(ID, WHERE(DEFINITIONAT)))};
      if (METHOD == "textDocument/documentHighlight") return {TEXTOF(RESPONSE(ID, WHERE(HIGHLIGHTSAT)))};
      if (METHOD == "textDocument/completion") return {TEXTOF(RESPONSE(ID, WHERE(COMPLETIONAT)))};
      if (METHOD == "textDocument/signatureHelp") return {TEXTOF(RESPONSE(ID, WHERE(SIGNATUREAT)))};
      if (METHOD == "textDocument/prepareRename") return {TEXTOF(RESPONSE(ID, WHERE(PREPARERENAMEAT)))};
      if (METHOD == "textDocument/references") {
        // Without a context the declaration itself is left out of the references.
        const bool WITH = PARAMS.contains("context") && PARAMS["context"].value("includeDeclaration", false);
        return {TEXTOF(RESPONSE(ID, WHERE([&](const LSPVIEW& V, long long L, long long C) { return REFERENCESAT(V, L, C, WITH); })))};
      }
      if (METHOD == "textDocument/rename") {
        const std::string NAME = PARAMS.at("newName").get<std::string>();
        return {TEXTOF(RESPONSE(ID, WHERE([&](const LSPVIEW& V, long long L, long long C) { return RENAMEAT(V, L, C, NAME); })))};
      }
    }
    // Also reached by textDocument requests that none of the cases above took.
    if (REQUEST) return {TEXTOF(FAILURE(ID, METHODNOTFOUND, "no method " + METHOD))};
    return {};  // notifications the server has no use for, "initialized" among them
  } catch (const LSPREFUSAL& R) {
    // Carries the code and message chosen by the feature, such as a rename that would change
    // meanings.
    if (REQUEST) return {TEXTOF(FAILURE(ID, R.CODE, R.MESSAGE))};
    return {};
  } catch (const JSON::exception& E) {
    if (REQUEST) return {TEXTOF(FAILURE(ID, INVALIDPARAMS, std::string("malformed parameters: ") + E.what()))};
    return {};
  }
}

// Returns true with a whole body. False with an empty PROBLEM means the stream ended between
// messages; false with a text in it means the framing is broken.
bool READMESSAGE(std::istream& FROM, std::string& BODY, std::string& PROBLEM) {
  PROBLEM.clear();
  long long LENGTH = -1;
  std::string LINE;
  bool ANY = false;
  while (std::getline(FROM, LINE)) {
    ANY = true;
    if (!LINE.empty() && LINE.back() == '\r') LINE.pop_back();
    // The blank line ends the header, and the body begins right after it.
    if (LINE.empty()) break;
    const std::string HEAD = "content-length:";
    std::string LOWER = LINE.substr(0, HEAD.size());
    // Header names are compared without regard to case; other headers are read and ignored.
    std::transform(LOWER.begin(), LOWER.end(), LOWER.begin(), [](unsigned char C) { return std::tolower(C); });
    if (LOWER == HEAD) {
      const std::string VALUE = LINE.substr(HEAD.size());
      const std::size_t DIGITS = VALUE.find_first_not_of(' ');
      // Nine digits at most keep stoll from overflowing. Blanks are allowed before the number but
      // not after it.
      if (DIGITS == std::string::npos || VALUE.size() - DIGITS > 9 ||
          VALUE.find_first_not_of("0123456789", DIGITS) != std::string::npos) {
        PROBLEM = "a Content-Length that is no number";
        // The value -2 sticks: a later well-formed length does not cover up the bad one. Among
        // good ones the last counts.
        LENGTH = -2;
      } else if (LENGTH != -2) {
        LENGTH = std::stoll(VALUE.substr(DIGITS));
      }
    }
  }
  // Not one line could be read, so this is a plain end of input and no problem is reported.
  if (!ANY) return false;
  if (LENGTH < 0) {
    // Keeps the more exact text if a bad length was already reported.
    if (PROBLEM.empty()) PROBLEM = "a message without Content-Length";
    return false;
  }
  // No source comes near this; a larger length is taken for a broken header.
  if (LENGTH > (64LL << 20)) {
    PROBLEM = "a Content-Length above 64 MiB";
    return false;
  }
  // The string must have its full size first, because read() writes straight into its buffer. A
  // length of 0 gives an empty body and still succeeds.
  BODY.assign(static_cast<std::size_t>(LENGTH), '\0');
  FROM.read(BODY.data(), LENGTH);
  // Covers a stream that ends within the header too, once a length was read: nothing is left for
  // the body.
  if (FROM.gcount() != LENGTH) {
    PROBLEM = "the stream ended inside a message";
    return false;
  }
  return true;
}

// The length counts bytes, not characters, as the header demands. Without the flush the message
// could stay in the buffer while the client waits for it.
void WRITEMESSAGE(std::ostream& TO, const std::string& BODY) {
  TO << "Content-Length: " << BODY.size() << "\r\n\r\n" << BODY;
  TO.flush();
}
