// Runs an action of second_process_test.cpp in a new process (this test
// program started again), under the same host root, and returns its exit code.
#pragma once

#include <string>
#include <vector>

// `environment` adds NAME=VALUE entries to the new process's environment.
int RunInSecondProcess(const std::vector<std::string>& action, const std::vector<std::string>& environment = {});
