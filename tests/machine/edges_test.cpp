// The machine at its edges: the rows of tests/machine/edges.txt, each a
// hand-made object file and its input with the output, exit status and
// standard-error line worked out from the machine's rules. The table is plain
// text (its format is described at its top) so that any runtime of these
// object files can run the same rows; here each row runs in-process as
// korvalen-run would run the file edge.obp without a map, in a scratch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/running.h"

namespace fs = std::filesystem;

namespace {

struct EDGEFILE {
  std::string NAME;
  std::string TEXT;
};

struct EDGEROW {
  std::string NAME;
  int LINE = 0;  // of the table, for messages
  std::vector<std::string> OBJECT;
  std::string INPUT, OUTPUT, ERROR;
  int STATUS = -1;
  bool HOSTFILES = true;
  bool OUTPUTFULL = false;  // standard output refuses every write
  std::vector<EDGEFILE> BEFORE, AFTER;
  std::vector<std::string> ABSENT;
};

// The table's escapes: \n \r \t \\ and \xHH; anything else is a mistake in
// the table, reported rather than taken literally.
bool UNESCAPE(const std::string& TEXT, std::string& OUT) {
  OUT.clear();
  for (std::size_t I = 0; I < TEXT.size(); ++I) {
    if (TEXT[I] != '\\') {
      OUT += TEXT[I];
      continue;
    }
    if (++I == TEXT.size()) return false;
    switch (TEXT[I]) {
      case 'n': OUT += '\n'; break;
      case 'r': OUT += '\r'; break;
      case 't': OUT += '\t'; break;
      case '\\': OUT += '\\'; break;
      case 'x': {
        if (I + 2 >= TEXT.size()) return false;
        const std::string HEX = TEXT.substr(I + 1, 2);
        if (HEX.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        OUT += static_cast<char>(std::stoi(HEX, nullptr, 16));
        I += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

// Reads the whole table; PROBLEM says what is wrong with it, or stays empty.
std::vector<EDGEROW> READTABLE(const fs::path& PATH, std::string& PROBLEM) {
  std::vector<EDGEROW> ROWS;
  std::ifstream FROM(PATH, std::ios::binary);
  if (!FROM) {
    PROBLEM = "cannot read " + PATH.string();
    return ROWS;
  }
  auto WRONG = [&](int LINE, const std::string& WHY) {
    if (PROBLEM.empty()) PROBLEM = PATH.filename().string() + ":" + std::to_string(LINE) + ": " + WHY;
  };
  std::string TEXT;
  int LINE = 0;
  while (std::getline(FROM, TEXT)) {
    ++LINE;
    if (TEXT.empty() || TEXT[0] == '#') continue;
    const std::size_t BLANK = TEXT.find(' ');
    const std::string KEY = TEXT.substr(0, BLANK);
    const std::string VALUE = BLANK == std::string::npos ? "" : TEXT.substr(BLANK + 1);
    if (KEY == "row") {
      if (VALUE.empty() || VALUE.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
        WRONG(LINE, "a row's name is lower-case letters, digits and _");
      for (const EDGEROW& R : ROWS)
        if (R.NAME == VALUE) WRONG(LINE, "a second row " + VALUE);
      ROWS.push_back(EDGEROW{});
      ROWS.back().NAME = VALUE;
      ROWS.back().LINE = LINE;
      continue;
    }
    if (ROWS.empty()) {
      WRONG(LINE, "a line before the first row");
      continue;
    }
    EDGEROW& R = ROWS.back();
    std::string PLAIN;
    if (KEY == "object") {
      R.OBJECT.push_back(VALUE);
    } else if (KEY == "input" || KEY == "output") {
      if (!UNESCAPE(VALUE, PLAIN)) WRONG(LINE, "bad escape");
      (KEY == "input" ? R.INPUT : R.OUTPUT) += PLAIN;
    } else if (KEY == "error") {
      if (!R.ERROR.empty()) WRONG(LINE, "a second error line");
      if (!UNESCAPE(VALUE, R.ERROR)) WRONG(LINE, "bad escape");
    } else if (KEY == "status") {
      if (VALUE.size() != 1 || VALUE[0] < '0' || VALUE[0] > '3') WRONG(LINE, "status is 0, 1, 2 or 3");
      else R.STATUS = VALUE[0] - '0';
    } else if (KEY == "hostfiles") {
      if (VALUE != "shut" && VALUE != "open") WRONG(LINE, "hostfiles is shut or open");
      R.HOSTFILES = VALUE == "open";
    } else if (KEY == "standardoutput") {
      if (VALUE != "full") WRONG(LINE, "standardoutput is full");
      R.OUTPUTFULL = true;
    } else if (KEY == "before" || KEY == "after") {
      const std::size_t END = VALUE.find(' ');
      EDGEFILE F{VALUE.substr(0, END), ""};
      if (F.NAME.empty() || F.NAME.find('/') != std::string::npos) WRONG(LINE, "a file name of the run's folder");
      if (END != std::string::npos && !UNESCAPE(VALUE.substr(END + 1), F.TEXT)) WRONG(LINE, "bad escape");
      (KEY == "before" ? R.BEFORE : R.AFTER).push_back(F);
    } else if (KEY == "absent") {
      if (VALUE.empty() || VALUE.find_first_of(" /") != std::string::npos) WRONG(LINE, "a file name of the run's folder");
      R.ABSENT.push_back(VALUE);
    } else {
      WRONG(LINE, "unknown key " + KEY);
    }
  }
  for (const EDGEROW& R : ROWS) {
    if (R.OBJECT.empty()) WRONG(R.LINE, "row " + R.NAME + " has no object line");
    if (R.STATUS < 0) WRONG(R.LINE, "row " + R.NAME + " has no status");
  }
  return ROWS;
}

std::string TABLEPROBLEM;

std::vector<EDGEROW> TABLE() {
  static const std::vector<EDGEROW> ROWS =
      READTABLE(fs::path(KORVALEN_SOURCE_DIR) / "tests" / "machine" / "edges.txt", TABLEPROBLEM);
  return ROWS;
}

// Standard output on a full device: every write fails.
class FULLDEVICE : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// What korvalen-run writes and returns for the object text: the reader's or
// the loader's refusal, or the run.
struct EDGERUN {
  int STATUS = RUNENDED;
  std::string OUTPUT, ERRORS, MESSAGE;
};

EDGERUN RUNROW(const EDGEROW& R) {
  EDGERUN RUN;
  std::string TEXT;
  for (const std::string& L : R.OBJECT) TEXT += L + "\n";
  STRINGIO IO(R.INPUT);
  FULLDEVICE FULL;
  std::ostream FULLOUT(&FULL);
  if (R.OUTPUTFULL) IO.IO.OUT = &FULLOUT;
  IO.IO.HOSTFILES = R.HOSTFILES;
  const RUNOUTCOME OUTCOME = LOADANDRUN(TEXT, nullptr, "edge.obp", IO.IO, TESTOPTIONS());
  RUN.STATUS = OUTCOME.STATUS;
  RUN.OUTPUT = IO.OUTPUT.str();
  RUN.ERRORS = IO.ERRORS.str();
  RUN.MESSAGE = OUTCOME.REPORT.MESSAGE;
  return RUN;
}

// The hex value of two characters of an object record, or -1.
int HEXAT(const std::string& TEXT, std::size_t AT) {
  int V = 0;
  for (std::size_t I = AT; I < AT + 2; ++I) {
    if (I >= TEXT.size()) return -1;
    const char C = TEXT[I];
    const int D = C >= '0' && C <= '9' ? C - '0' : C >= 'A' && C <= 'F' ? C - 'A' + 10 : -1;
    if (D < 0) return -1;
    V = V * 16 + D;
  }
  return V;
}

// Whether the values of a data, fix-up or entry record, check byte included,
// add up to 255 modulo 256, counting only the record's own length (so a row
// about characters after the check byte still has a right one).
bool CHECKBYTEOK(const std::string& RECORD) {
  if (RECORD == "P9" || RECORD == "P1010000") return true;
  if (RECORD.size() < 4 || RECORD[0] != 'P') return false;
  int SUM = 0;
  if (RECORD[1] == '4') {
    const int NUMBER = HEXAT(RECORD, 2);
    if (NUMBER < 0 || RECORD.size() < 14) return false;
    SUM = NUMBER + HEXAT(RECORD, 12);
    for (std::size_t I = 4; I < 12; ++I) SUM += static_cast<unsigned char>(RECORD[I]);
    return HEXAT(RECORD, 12) >= 0 && SUM % 256 == 255;
  }
  const int VALUES = RECORD[1] == '1' ? HEXAT(RECORD, 2) + 1 : RECORD[1] == '2' ? 5 : -1;
  if (VALUES <= 0) return false;
  for (int K = 0; K < VALUES; ++K) {
    const int V = HEXAT(RECORD, 2 + 2 * static_cast<std::size_t>(K));
    if (V < 0) return false;
    SUM += V;
  }
  return SUM % 256 == 255;
}

TEST(MachineEdgeTable, ReadsWhole) {
  EXPECT_FALSE(TABLE().empty());
  EXPECT_EQ(TABLEPROBLEM, "");
}

class MachineEdges : public ::testing::TestWithParam<EDGEROW> {};

// Every record's check byte is right, so that a refusal is for the reason
// the row names and another runtime reads the same file.
TEST_P(MachineEdges, CheckBytesAreRight) {
  for (const std::string& RECORD : GetParam().OBJECT) EXPECT_TRUE(CHECKBYTEOK(RECORD)) << RECORD;
}

TEST_P(MachineEdges, OutputStatusAndMessage) {
  const EDGEROW& R = GetParam();
  const SCRATCHFOLDER FOLDER;
  for (const EDGEFILE& F : R.BEFORE) WRITEFILE(F.NAME, F.TEXT);
  const EDGERUN RUN = RUNROW(R);
  EXPECT_EQ(RUN.OUTPUT, R.OUTPUT);
  EXPECT_EQ(RUN.STATUS, R.STATUS);
  // The table holds the error line; the callers after it are the desktop's own.
  EXPECT_EQ(RUN.ERRORS.substr(0, RUN.ERRORS.find('\n') + 1), R.ERROR.empty() ? "" : R.ERROR + "\n");
  if (RUN.STATUS == RUNFAILED) {
    EXPECT_EQ(RUN.MESSAGE, R.ERROR);
  }
  for (const EDGEFILE& F : R.AFTER) {
    EXPECT_TRUE(fs::exists(F.NAME)) << F.NAME;
    EXPECT_EQ(READFILE(F.NAME), F.TEXT) << F.NAME;
  }
  for (const std::string& NAME : R.ABSENT) EXPECT_FALSE(fs::exists(NAME)) << NAME;
}

INSTANTIATE_TEST_SUITE_P(Table, MachineEdges, ::testing::ValuesIn(TABLE()),
                         [](const ::testing::TestParamInfo<EDGEROW>& INFO) { return INFO.param.NAME; });

}  // namespace
