#pragma once
#include <stdexcept>
#include <string>

// The one error the platform raises: a missing asset file, a corrupt one, or a
// lookup of a name that is not in a list. The program reports it and exits.
class EPlatformError : public std::runtime_error {
 public:
  explicit EPlatformError(const std::string& message) : std::runtime_error(message) {}
};
