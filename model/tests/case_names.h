// Cases of the parameterised tests that name themselves in a `what` field:
// the test is named after it, and GoogleTest prints it instead of the case's
// bytes. (In the unnamed namespace, as the cases are, so that GoogleTest
// finds PrintTo beside them.)
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

namespace {

template <typename Case>
concept NamedCase = requires(const Case& c) {
  { c.what } -> std::convertible_to<const char*>;
};

template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

// The name generator for INSTANTIATE_TEST_SUITE_P.
struct CaseName {
  template <NamedCase Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.what;
  }
};

}  // namespace
