#pragma once
// Doubles as the shortest decimal text that reads back as the same value,
// fixed or scientific, whichever is shorter (fixed on a tie): what
// std::to_chars(double) writes. Every build writes the same text, whether its
// C++ library has that overload or not.
#include <string>

std::string ShortestDecimal(double value);
// The same, worked out from printf and strtod; ShortestDecimal uses it where
// the library lacks the overload.
std::string ShortestDecimalByPrintf(double value);
