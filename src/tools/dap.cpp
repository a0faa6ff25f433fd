// korvalen-dap: the debug adapter on standard input and output. Requests
// are read by a thread of their own into a queue, so that a pause reaches
// a program that runs: the program runs in slices between looks at it.
// Ends after terminate or disconnect, or at the end of its input.
#include <condition_variable>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "debug/adapter.h"
#include "tools/args.h"

namespace {

// A message's body after its headers; false at the end of the input. A
// header block without a usable Content-Length gives an empty body, which
// the adapter answers as a malformed message.
bool READFRAME(std::istream& FROM, std::string& BODY) {
  std::string LINE;
  long long LENGTH = -1;
  bool ANY = false;
  while (std::getline(FROM, LINE)) {
    if (!LINE.empty() && LINE.back() == '\r') LINE.pop_back();
    if (LINE.empty()) {
      if (!ANY) continue;
      break;
    }
    ANY = true;
    const std::string KEY = "Content-Length:";
    if (LINE.size() > KEY.size() && LINE.compare(0, KEY.size(), KEY) == 0) {
      try {
        LENGTH = std::stoll(LINE.substr(KEY.size()));
      } catch (const std::exception&) {
        LENGTH = -1;
      }
    }
  }
  if (!ANY) return false;
  BODY.clear();
  if (LENGTH < 0 || LENGTH > (1 << 26)) return true;
  BODY.resize(static_cast<std::size_t>(LENGTH));
  FROM.read(BODY.data(), LENGTH);
  return FROM.gcount() == LENGTH;
}

void WRITEFRAME(const std::string& BODY) {
  std::cout << "Content-Length: " << BODY.size() << "\r\n\r\n" << BODY;
}

std::mutex LOCK;
std::condition_variable ARRIVED;
std::deque<std::string> QUEUE;
bool INPUTENDED = false;

void READER() {
  std::string BODY;
  while (READFRAME(std::cin, BODY)) {
    const std::lock_guard<std::mutex> GUARD(LOCK);
    QUEUE.push_back(BODY);
    ARRIVED.notify_one();
  }
  const std::lock_guard<std::mutex> GUARD(LOCK);
  INPUTENDED = true;
  ARRIVED.notify_one();
}

}  // namespace

int main(int ARGC, char** ARGV) {
  const int STATUS = SERVERCOMMANDLINE(ARGC, ARGV, "korvalen-dap",
                                      "Speaks the Debug Adapter Protocol on standard input and output: an editor\n"
                                      "starts it to debug an object file of korvalen -g at its source.\n");
  if (STATUS >= 0) return STATUS;
  std::ios::sync_with_stdio(false);
  // Standard input is read by the reader's thread, and a read would flush
  // the standard output it is tied to from there, while this thread writes
  // to it: a message could go out twice, or torn.
  std::cin.tie(nullptr);
  std::thread(READER).detach();
  ADAPTER A;
  while (!A.FINISHED) {
    std::string BODY;
    bool HAVE = false;
    {
      std::unique_lock<std::mutex> GUARD(LOCK);
      // While the program runs, only a look; while it is stopped, a wait.
      if (!A.RUNNING) ARRIVED.wait(GUARD, [] { return !QUEUE.empty() || INPUTENDED; });
      if (!QUEUE.empty()) {
        BODY = std::move(QUEUE.front());
        QUEUE.pop_front();
        HAVE = true;
      } else if (INPUTENDED && !A.RUNNING) {
        break;
      }
    }
    if (HAVE)
      for (const std::string& OUT : ADAPTERHANDLE(A, BODY)) WRITEFRAME(OUT);
    for (const std::string& OUT : ADAPTERRUN(A)) WRITEFRAME(OUT);
    std::cout.flush();
  }
  std::cout.flush();
  // The reader may still wait on standard input: leave without joining it.
  std::_Exit(0);
}
