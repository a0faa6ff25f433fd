// Sources made from others for tests that read every diagnostic.
#pragma once

#include <string>

// A source made to have many errors at many columns: a tab and a blank in
// front of each line, and every ";" but the heading's dropped (without the
// heading's, the whole source would be passed over as the heading).
inline std::string WITHERRORS(const std::string& TEXT) {
  std::string OUT = "\t ";
  for (std::size_t I = 0; I < TEXT.size(); ++I) {
    if (TEXT[I] == ';' && I > TEXT.find(';')) continue;
    OUT += TEXT[I];
    if (TEXT[I] == '\n' && I + 1 < TEXT.size()) OUT += "\t ";
  }
  return OUT;
}
