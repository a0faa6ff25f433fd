// One in-process compilation of a generated source for the benchmarks. The
// outputs go through buffered sinks that keep only their size and their
// last bytes: a million-line listing then costs no memory, and the end
// record can still be checked.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "driver/compiler.h"

class TAILBUF : public std::streambuf {
 public:
  TAILBUF() { setp(BUFFER, BUFFER + sizeof BUFFER); }
  std::size_t SIZE() const { return WRITTEN + static_cast<std::size_t>(pptr() - pbase()); }
  // The last bytes written (at least 32 when that many were written).
  std::string TAIL() {
    DRAIN();
    return KEPT;
  }

 protected:
  int_type overflow(int_type C) override {
    DRAIN();
    if (!traits_type::eq_int_type(C, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(C);
      pbump(1);
    }
    return traits_type::not_eof(C);
  }
  int sync() override {
    DRAIN();
    return 0;
  }

 private:
  // Like a file stream's buffer going out: only the end of it is kept.
  void DRAIN() {
    const std::size_t N = static_cast<std::size_t>(pptr() - pbase());
    WRITTEN += N;
    KEPT.append(pbase(), N);
    if (KEPT.size() > 64) KEPT.erase(0, KEPT.size() - 32);
    setp(BUFFER, BUFFER + sizeof BUFFER);
  }

  char BUFFER[1 << 16];
  std::size_t WRITTEN = 0;
  std::string KEPT;
};

struct INPROCESSRUN {
  COMPILERESULT RESULT;
  std::string OBJECTTAIL;       // the last bytes of the object file
  std::size_t LISTINGBYTES = 0;
  std::size_t CONSOLEBYTES = 0;

  bool SUCCEEDED() const { return ENDSWITH("\nP9\n"); }
  bool FAILED() const { return ENDSWITH("\nP1010000\n"); }
  bool ENDSWITH(const std::string& S) const {
    return OBJECTTAIL.size() >= S.size() && OBJECTTAIL.compare(OBJECTTAIL.size() - S.size(), S.size(), S) == 0;
  }
};

inline INPROCESSRUN COMPILEINPROCESS(const std::string& TEXT) {
  std::istringstream SOURCE(TEXT);
  TAILBUF OBJBUF, LSTBUF, CONBUF;
  std::ostream OBJECT(&OBJBUF), LISTING(&LSTBUF), CONSOLE(&CONBUF);
  INPROCESSRUN R;
  R.RESULT = COMPILE(SOURCE, "bench.pas", OBJECT, LISTING, CONSOLE);
  OBJECT.flush();
  R.OBJECTTAIL = OBJBUF.TAIL();
  R.LISTINGBYTES = LSTBUF.SIZE();
  R.CONSOLEBYTES = CONBUF.SIZE();
  return R;
}
