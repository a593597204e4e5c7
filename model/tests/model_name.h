// For tests: the name of this build's model, as the spooler knows its driver.
#pragma once

#include <string>

#include "model/model_profile.h"

namespace model_test {

inline std::u16string ModelName() {
  std::string n = g_ModelProfile.ModelName;
  return std::u16string(n.begin(), n.end());
}

}  // namespace model_test
