// Runs an action of second_process_test.cpp in a new process (this test
// program started again), under the same host root, and returns its exit code.
#pragma once

#include <string>
#include <vector>

int RunInSecondProcess(const std::vector<std::string>& action);
