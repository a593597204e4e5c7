// q7host print NAME (--image FILE | --script FILE) [--set FIELD=VALUE]... [--doc DOCNAME]:
// prints an image on a printer the way an application does: the model's
// graphics driver is loaded by the engine with the job's DEVMODE (the
// printer's settings with the --set fields merged by its interface driver,
// as an application passes its own; else the printer's stored DEVMODE), the image is drawn 1:1 at the top-left of the printable area, and
// the job goes through the spooler to the printer's port. A drawing script
// is printed through a device context of the application side instead.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/drawing_script.h"
#include "cli/image_printing.h"
#include "cli/image_reader.h"
#include "cli/job_failure_cause.h"
#include "cli/job_watch.h"
#include "cli/terminal_text.h"
#include "kernel/text.h"
#include "spooler/printer_store.h"

namespace host::cli {
namespace {

int Print(const std::vector<std::string>& args) {
  JobWatch watch;
  ParsedArgs a;
  std::string error;
  if (!ParseArgs(args, {"image", "script", "set...", "doc"}, {}, &a, &error)) return Fail(error);
  if (a.positional.size() != 1)
    return Fail("usage: print NAME (--image FILE | --script FILE) [--set FIELD=VALUE]... [--doc DOCNAME]");
  const std::string& name = a.positional[0];
  const std::string* file = a.Get("image");
  const std::string* script = a.Get("script");
  if (file && script) return Fail("--image and --script exclude each other: give one of them");
  if (!file && !script) return Fail("print needs --image FILE (a PNG, PBM or PGM file) or --script FILE");
  auto record = spooler::FindPrinter(Utf8ToUtf16(name));
  if (!record) return Fail("unknown printer '" + name + "'");
  const spooler::ModelDriver* model = spooler::FindModel(record->model);
  if (!model) return Fail("printer '" + name + "' has an unknown model");

  ImageBits image;
  if (file && !ReadImage(*file, &image, &error)) return Fail(error);
  DrawingScript drawingScript;
  if (script && !DrawingScript::Load(*script, &drawingScript, &error)) return Fail(error);
  const std::vector<std::string> sets = a.GetAll("set");
  std::vector<BYTE> devmode;
  if (!sets.empty() && !JobDevmode(*record, sets, &devmode, &error)) return Fail("printer '" + name + "': " + error);
  const std::string* doc = a.Get("doc");
  const std::u16string docName =
      Utf8ToUtf16(doc ? *doc : std::filesystem::path(file ? *file : *script).filename().string());
  // A job that did not reach its printer is told by its cause; any other
  // failure by what failed.
  const JobSnapshot before = SnapshotBeforeJob();
  DWORD endError = 0;
  const bool printed = script ? PrintScript(record->name, drawingScript, devmode, docName, &error, &endError)
                              : PrintImage(*record, name, std::move(image), std::move(devmode), docName, &error,
                                           &endError);
  if (!printed)
    return Fail(endError ? JobFailureMessage(record->name, record->port, endError, before)
                         : script ? "printer '" + name + "': " + error : error);
  std::printf("printed %s on '%s' (%s); the job went to port %s\n", TerminalText(script ? *script : *file).c_str(),
              TerminalText(name).c_str(), Utf16ToUtf8(record->model).c_str(),
              TerminalText(Utf16ToUtf8(record->port)).c_str());
  return kExitOk;
}

Registrar g_print({"print", "print NAME (--image FILE | --script FILE) [--set FIELD=VALUE]... [--doc DOCNAME]",
                   "print an image (PNG, PBM or PGM) or a drawing script on a printer", Print});

}  // namespace
}  // namespace host::cli
