// A scope holding tens of thousands of declarations of one name: every
// declaration is reported at each earlier namesake, every use at each
// namesake of the wrong class. The count passes 2^31, and the errors a line
// cannot show are still counted.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/expect.h"
#include "support/harness.h"

namespace {

TEST(Namesakes, EveryOneIsCountedAsTheRulesSay) {
  constexpr std::int64_t N = 70000;  // constants named abcdefgh, ten a line
  constexpr std::int64_t USES = 2000;  // each where a variable is wanted
  std::string LINE;
  for (int K = 0; K < 10; ++K) LINE += "abcdefgh=1;";
  std::string TEXT = "program p;\nconst\n";
  for (std::int64_t I = 0; I < N; I += 10) TEXT += LINE + "\n";
  TEXT += "begin\n";
  for (std::int64_t I = 0; I < USES; ++I) TEXT += "abcdefgh := 1;\n";
  TEXT += "end.\n";
  const COMPILATION R = COMPILETEXT(TEXT);

  // The k-th declaration meets k earlier ones; a use meets all N constants,
  // then finds no variable anywhere (104).
  const std::int64_t TOTAL = N * (N - 1) / 2 + USES * (N + 1);
  EXPECT_NE(R.LISTING.find(" Korvalen Compilation : " + std::to_string(TOTAL) + " errors \n"), std::string::npos);
  EXPECT_NE(R.CONSOLE.find(" Korvalen Compilation : " + std::to_string(TOTAL) + " errors \n"), std::string::npos);

  // Line 3 holds declarations 0..9: 45 errors, so nine entries and the
  // overflow entry at the last one's place (after its ";", the end of line).
  // A use line: nine 103s and the overflow, all after the name.
  const std::vector<MARKED> MARKERS = MARKERSIN(R.LISTING);
  ASSERT_EQ(MARKERS.size(), static_cast<std::size_t>(N / 10 + USES));
  std::vector<ERR> FIRSTLINE;
  for (int J = 0, SEEN = 0; J < 10; ++J)
    for (int K = 0; K < J; ++K, ++SEEN)
      if (SEEN < 9) FIRSTLINE.push_back({3, 11 * J + 12, 101});
  FIRSTLINE.push_back({3, 111, 200});
  EXPECT_EQ(MARKERS.front(), MARKERSFOR(FIRSTLINE).front());
  std::vector<ERR> USELINE(9, ERR{static_cast<int>(N / 10 + 4), 9, 103});
  USELINE.push_back({static_cast<int>(N / 10 + 4), 9, 200});
  EXPECT_EQ(MARKERS[N / 10], MARKERSFOR(USELINE).front());
}

}  // namespace
