// Small text builders for the listing and console forms, shared by the
// listing and diagnostics tests.
#pragma once

#include <string>

#include "listing/diagnostics.h"
#include "support/expect.h"

namespace listingtest {

inline std::string BLANKS(int N) { return std::string(static_cast<std::size_t>(N), ' '); }

inline std::string RIGHT(int VALUE, int WIDTH) {
  std::string S = std::to_string(VALUE);
  return BLANKS(WIDTH - static_cast<int>(S.size())) + S;
}

inline std::string FILL(const std::string& S, std::size_t WIDTH) {
  std::string R = S.substr(0, WIDTH);
  return R + std::string(WIDTH - R.size(), ' ');
}

// Numbered source line as it stands in the listing (and in the console echo).
inline std::string SRC(int NUMBER, const std::string& TEXT) {
  return " " + RIGHT(NUMBER, 4) + ": " + TEXT + "\n";
}

// The five lines that open a listing page.
inline std::string HEADER(const std::string& NAME, int PAGE) {
  return "\f\n\nKorvalen V1.4 Source listing     " + FILL(NAME, 20) + "               Page " +
         RIGHT(PAGE, 4) + "\n\n\n";
}

// One message line: LEAD blanks (13 in the listing, 11 on the console).
inline std::string MSG(int LEAD, int NUMBER, const std::string& TEXT) {
  return BLANKS(LEAD) + RIGHT(NUMBER, 3) + " = " + FILL(TEXT, 40) + "\n";
}

inline std::string TABLETEXT(int NUMBER) {
  return std::string(CMPERROR[NUMBER].begin(), CMPERROR[NUMBER].end());
}

inline const std::string SUCCESSLISTED = " Korvalen Compilation successful\n";
inline const std::string SUCCESSCONSOLE = "Korvalen Compilation successful\n";
inline const std::string PREMATURE = "Premature END of source file\n";

inline std::string ERRORSUMMARY(int COUNT) { return SUMMARYLINE(COUNT) + "\n"; }

}  // namespace listingtest
