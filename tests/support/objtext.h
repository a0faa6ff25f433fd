// Object files written by hand for tests: the records with their check bytes
// made by the format's rule (all values of a record, check included, add up
// to 255 modulo 256).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The entry record of routine NUMBER named NAME, then its code in data
// records of at most 30 bytes.
std::string OBJECTPART(int NUMBER, const std::string& NAME, const std::vector<std::uint8_t>& CODE);
// One routine 0 and the end record.
std::string OBJECTFILE(const std::string& NAME, const std::vector<std::uint8_t>& CODE);
