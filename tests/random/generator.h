// Random whole programs for the differential test against Free Pascal.
//
// Every program is valid for this compiler and for Free Pascal in Turbo
// Pascal mode, ends (loops have small bounds, recursion a decreasing
// argument), keeps every integer value, intermediate ones included, inside
// -32767..32767 by construction, reads no variable before it is set, and
// prints only text both systems print alike: integers with explicit widths,
// characters and strings as they are, booleans through if statements.
#pragma once

#include <cstdint>
#include <string>

// The program for SEED; the same seed gives the same text on every host.
std::string RANDOMPROGRAM(std::uint64_t SEED);
