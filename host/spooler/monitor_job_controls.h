// SetJobW as the monitors use it (level 0 commands), recorded per job so that
// tests and tools can read what the monitors reported.
#pragma once

#include <string>
#include <vector>

#include "plat/types.h"

namespace host::spooler {

struct JobControl {
  std::u16string printer;
  DWORD jobId = 0;
  DWORD command = 0;  // JOB_CONTROL_*
};

// The commands given for a job of a printer (printer compared without case), in order.
std::vector<DWORD> JobControls(const std::u16string& printer, DWORD jobId);
std::vector<JobControl> AllJobControls();
void ClearJobControls();

}  // namespace host::spooler
