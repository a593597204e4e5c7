// For tests that print from the command line: the five models with their
// resolutions (written out here, not read from the model tables the driver
// uses), and a fixture that installs printer "Label" of the test's model on a
// file port in a root of its own, runs q7host there and reads what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "q7/model_catalog.h"
#include "tests/support/expected_raster.h"

namespace q7::testing {

struct CliModel {
  const char* name;
  long dpi;
};
// Every model of the catalogue.
inline const std::vector<CliModel> kCliModels = [] {
  std::vector<CliModel> models;
  for (const auto& m : q7::catalog::kModels) models.push_back({m.name, m.dpi});
  return models;
}();
// The model's name as a test name ("Q_7700_12ZK").
std::string CliModelTestName(const ::testing::TestParamInfo<CliModel>& info);

// The default paper, 112 x 80 mm, in dots at the model's resolution.
inline uint32_t PaperAcross(const CliModel& m) { return uint32_t(1120 * m.dpi / 254); }
inline uint32_t PaperAlong(const CliModel& m) { return uint32_t(800 * m.dpi / 254); }

// The settings that select an output mode's form and a landscape orientation
// (nothing for portrait), as "--set" arguments appended to `args`.
void AddFormSetting(Mode mode, std::vector<std::string>& args);
void AddOrientSettings(Orient orient, std::vector<std::string>& args);

class CliPrinterTest : public ::testing::TestWithParam<CliModel> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // q7host with these arguments in the test's root; its exit code, or -1
  // when it did not exit.
  int Run(const std::vector<std::string>& args);
  // What the last run wrote to its standard error.
  std::string Stderr() const;
  // The port file: all the printer was sent.
  std::vector<uint8_t> PortBytes() const;

  std::string root_, port_;
  std::string stderr_;  // of the last run
};

}  // namespace q7::testing
