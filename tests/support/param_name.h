#pragma once
// Names each case of a table-driven test after its own `name` field.
#include <gtest/gtest.h>

#include <string>

struct ByName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};
