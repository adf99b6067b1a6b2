#include "platform/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kMaxSignificantDigits = 17;  // enough for any double to read back exactly

}  // namespace

std::string ShortestDecimalByPrintf(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0) return sign + "0";

  // The fewest significant digits that read back as the value, in the form
  // "d.ddde+XX".
  char text[400];  // room for the whole digits of the largest double
  for (int digits = 1; digits <= kMaxSignificantDigits; ++digits) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, std::fabs(value));
    if (std::strtod(text, nullptr) == std::fabs(value)) break;
  }
  std::string mantissa;
  const char* p = text;
  for (; *p != 'e'; ++p)
    if (*p != '.') mantissa += *p;
  const int exponent = std::atoi(p + 1);
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

  std::string scientific = mantissa.substr(0, 1);
  if (mantissa.size() > 1) scientific += "." + mantissa.substr(1);
  char exponentText[16];
  std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+',
                std::abs(exponent));
  scientific += exponentText;

  std::string fixed;
  const int integerDigits = exponent + 1;
  if (integerDigits <= 0)
    fixed = "0." + std::string(size_t(-integerDigits), '0') + mantissa;
  else if (size_t(integerDigits) >= mantissa.size()) {
    // A whole number: to_chars writes its exact digits, as printf does.
    std::snprintf(text, sizeof text, "%.0f", std::fabs(value));
    fixed = text;
  } else
    fixed =
        mantissa.substr(0, size_t(integerDigits)) + "." + mantissa.substr(size_t(integerDigits));
  return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

std::string ShortestDecimal(double value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end);
#else
  return ShortestDecimalByPrintf(value);
#endif
}
