// Printing an image from the command line, as `q7host print --image` does
// it: the job's DEVMODE from the printer's settings and --set fields, then
// the model's graphics driver loaded by the engine, the image drawn 1:1 at
// the top-left of the page and the job spooled to the printer's port.
#pragma once

#include <string>
#include <vector>

#include "cli/image_reader.h"
#include "plat/types.h"
#include "spooler/printer_store.h"

namespace host::cli {

// The job's DEVMODE as an application makes it: the printer's settings
// through DocumentPropertiesW, the FIELD=VALUE pairs applied by the model's
// field codec and merged by the driver (all or nothing).
bool JobDevmode(const spooler::PrinterRecord& record, const std::vector<std::string>& sets,
                std::vector<BYTE>* devmode, std::string* error);

// Prints `image` on the printer of `record` (called `name` in messages) as
// one page of a document `docName`; an empty `devmode` is the printer's own.
// False with a one-line reason; when the job failed at its end (it did not
// reach the printer), *endError is the platform's code and the caller says why.
bool PrintImage(const spooler::PrinterRecord& record, const std::string& name, ImageBits image,
                std::vector<BYTE> devmode, const std::u16string& docName, std::string* error,
                DWORD* endError = nullptr);

}  // namespace host::cli
