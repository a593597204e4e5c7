// q7host jobs [PRINTER] | jobs --resend ID | jobs --delete ID: the kept jobs
// of the spool folder (jobs their port did not take, and jobs whose process
// ended before they were sent), listed, sent again or removed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/command.h"
#include "cli/job_failure_cause.h"
#include "cli/job_watch.h"
#include "cli/local_time.h"
#include "cli/terminal_text.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "spooler/kept_jobs.h"
#include "spooler/printer_store.h"

namespace host::cli {
namespace {

constexpr const char* kUsage = "jobs [PRINTER] | jobs --resend ID | jobs --delete ID";

// Checks the text before converting it, because strtoull alone would take leading spaces, a sign
// or trailing letters. Ten digits are the length of the largest DWORD, 4294967295, so the
// conversion cannot overflow; "4294967296" passes the length test and is refused by the range
// test, while "007" gives 7. Zero is refused, and *id is written only on success.
bool ParseId(const std::string& text, DWORD* id) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (value == 0 || value > 0xFFFFFFFFull) return false;
  *id = static_cast<DWORD>(value);
  return true;
}

int List(const std::string* printer) {
  const auto jobs = spooler::ListKeptJobs(printer ? Utf8ToUtf16(*printer) : std::u16string());
  if (jobs.empty()) {
    // The format without %s leaves the extra argument unread, which printf allows.
    std::printf(printer ? "no kept jobs of printer '%s'\n" : "no kept jobs\n", printer ? TerminalText(*printer).c_str() : "");
    return kExitOk;
  }
  for (const auto& job : jobs) {
    const auto& r = job.record;
    std::printf("job %u: printer '%s', document '%s', %llu bytes, %s; %s\n", unsigned(r.id),
                TerminalText(Utf16ToUtf8(r.printer)).c_str(), TerminalText(Utf16ToUtf8(r.document)).c_str(),
                static_cast<unsigned long long>(job.size),
                r.created > 0 ? LocalTime(r.created, "%Y-%m-%d %H:%M:%S").c_str() : "(time unknown)",
                TerminalText(job.status).c_str());
  }
  return kExitOk;
}

int Resend(DWORD id) {
  // Not named again below: it is held for its lifetime, which spans the resend and the building of
  // the failure message.
  JobWatch watch;
  std::string why;
  // Read before the resend, so that both outcomes can name the printer whether or not the record
  // outlives the call. Without a record, success prints "?" for the printer.
  const auto record = spooler::ReadJobRecord(id);
  // Must be taken before the resend, since KeptSince compares against it to tell whether this
  // attempt left a job kept.
  const JobSnapshot before = SnapshotBeforeJob();
  const DWORD rc = spooler::ResendKeptJob(id, &why);
  if (rc == ERROR_SUCCESS) {
    const auto printer = spooler::FindPrinter(record ? record->printer : std::u16string());
    std::printf("job %u went to printer '%s' on port %s\n", unsigned(id),
                record ? TerminalText(Utf16ToUtf8(record->printer)).c_str() : "?",
                printer ? TerminalText(Utf16ToUtf8(printer->port)).c_str() : "?");
    return kExitOk;
  }
  // A job the port did not take again says so as a print does; a job that
  // could not be tried says why.
  const auto printer = spooler::FindPrinter(record ? record->printer : std::u16string());
  // Both tests are needed: the message takes its name and port from the printer, so if that is not
  // found the reason from ResendKeptJob is shown instead.
  if (KeptSince(before) && printer) return Fail(JobFailureMessage(printer->name, printer->port, rc, before));
  return Fail(why);
}

int Delete(DWORD id) {
  std::string why;
  if (spooler::DeleteKeptJob(id, &why) != ERROR_SUCCESS) return Fail(why);
  std::printf("deleted job %u\n", unsigned(id));
  return kExitOk;
}

int JobsCommand(const std::vector<std::string>& args) {
  ParsedArgs a;
  std::string error;
  if (!ParseArgs(args, {"resend", "delete"}, {}, &a, &error)) return Fail(error);
  const std::string* resend = a.Get("resend");
  const std::string* remove = a.Get("delete");
  // Giving both --resend and --delete makes two options and is refused, so at most one of the
  // pointers is set from here on.
  if (a.options.size() > 1 || ((resend || remove) && !a.positional.empty()) || a.positional.size() > 1)
    return Fail(std::string("usage: ") + kUsage);
  if (!resend && !remove) return List(a.positional.empty() ? nullptr : &a.positional[0]);
  // One of the two is non-null here, because the listing case has already returned.
  const std::string& text = resend ? *resend : *remove;
  DWORD id = 0;
  if (!ParseId(text, &id)) return Fail("'" + text + "' is not a job id (see q7host jobs)");
  return resend ? Resend(id) : Delete(id);
}

Registrar g_jobs({"jobs", kUsage, "list the kept jobs, or send one again, or delete one", JobsCommand});

}  // namespace
}  // namespace host::cli
