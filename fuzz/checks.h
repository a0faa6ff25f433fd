// What every fuzz target holds the system to, shared with the replay test:
// each check returns an empty text, or the rule the input broke.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One source compiled twice in one process: both runs alike; the object file
// reads back and, for a successful run, verifies; it ends in "P9" exactly
// when console and listing say the compilation was successful; the summary
// counts every error the listing shows (at least, where a line overflowed).
std::string CHECKCOMPILE(const std::string& SOURCE);

// A source in the language's own terms: each input byte picks a word,
// symbol, identifier or literal, so that mutations stay near valid programs.
std::string TOKENSOURCE(const std::uint8_t* DATA, std::size_t SIZE);

// An object file run on the machine with a step limit and a small input:
// it is refused, or it runs to an end or a run-time error with a message, and
// a second run gives the same output and report. Files on the host are shut.
std::string CHECKMACHINE(const std::string& OBJECTTEXT);

// The object file of compiling SOURCE, when the compilation succeeds, run
// as CHECKMACHINE runs one.
std::string CHECKCOMPILEDRUN(const std::string& SOURCE);
