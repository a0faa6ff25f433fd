// What the language server answers from the index of a document's last
// compilation: hover, definition, references, highlights, the outline,
// completion, signature help and rename. Positions are the protocol's: line
// from 0, UTF-16 code units from 0; the index counts display columns from 1
// with tab stops of 8, and each answer converts between the two.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "symbols/index.h"

struct LSPVIEW {
  const std::string& URI;
  const std::string& TEXT;   // as the editor holds it, compiled last
  const TOOLINDEX& INDEX;    // of that compilation
};

// A refused request: the protocol's error code and message.
struct LSPREFUSAL {
  int CODE;
  std::string MESSAGE;
};

nlohmann::json HOVERAT(const LSPVIEW& V, long long LINE, long long CHARACTER);
nlohmann::json DEFINITIONAT(const LSPVIEW& V, long long LINE, long long CHARACTER);
nlohmann::json REFERENCESAT(const LSPVIEW& V, long long LINE, long long CHARACTER, bool WITHDECLARATION);
nlohmann::json HIGHLIGHTSAT(const LSPVIEW& V, long long LINE, long long CHARACTER);
nlohmann::json OUTLINE(const LSPVIEW& V);
nlohmann::json COMPLETIONAT(const LSPVIEW& V, long long LINE, long long CHARACTER);
nlohmann::json SIGNATUREAT(const LSPVIEW& V, long long LINE, long long CHARACTER);
// The name at the position that rename would change (its range and text),
// or null when none can be.
nlohmann::json PREPARERENAMEAT(const LSPVIEW& V, long long LINE, long long CHARACTER);
// Every spelling of the name at the position replaced by NEWNAME, as a
// workspace edit; throws LSPREFUSAL when the name cannot be renamed or the
// new one would change what the program's names mean.
nlohmann::json RENAMEAT(const LSPVIEW& V, long long LINE, long long CHARACTER, const std::string& NEWNAME);
