// Installed printers in the registry store: one key per printer under
// HKLM\...\Print\Printers, written in one transaction so a printer is
// either there whole or not at all.
#include "spooler/printer_store.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "kernel/paths.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/spooler.h"
#include "registry/store.h"
#include "spooler/driver_paths.h"
#include "spooler/errno_map.h"
#include "spooler/interface_driver.h"
#include "spooler/printer_keys.h"
#include "spooler/reg_key.h"

namespace host::spooler {
namespace {

namespace fs = std::filesystem;

// The platform's limit for a printer name, in characters.
constexpr size_t kMaxPrinterName = 220;

// Accepts 1 to 220 UTF-16 units, so a character outside the basic plane counts as two. A backslash
// would split the name into nested keys once PrinterKeyPath joins it to the path.
bool ValidPrinterName(std::u16string_view name) {
  if (name.empty() || name.size() > kMaxPrinterName) return false;
  for (char16_t c : name)
    if (c == u'\\' || c == u',' || c < 0x20) return false;
  return true;
}

// Only the Name value is required: a key without it is not reported as a printer. Other values
// that cannot be read do not fail the record, and attributes then stay 0.
DWORD ReadRecord(const RegKey& key, PrinterRecord* r) {
  DWORD rc = key.ReadString(kValueName, &r->name);
  if (rc != ERROR_SUCCESS) return rc;
  key.ReadString(kValueModel, &r->model);
  key.ReadString(kValueDriver, &r->driverName);
  key.ReadString(kValuePort, &r->port);
  key.ReadString(kValueComment, &r->comment);
  key.ReadString(kValueLocation, &r->location);
  key.ReadString(kValueShareName, &r->shareName);
  key.ReadString(kValueServerName, &r->serverName);
  key.ReadString(kValuePrintProcessor, &r->printProcessor);
  key.ReadString(kValueDatatype, &r->datatype);
  DWORD attributes = 0;
  key.ReadDword(kValueAttributes, &attributes);
  r->attributes = attributes;
  // Cleared on failure because an empty devMode is how a record says that none is stored.
  if (key.ReadBinary(kValueDevMode, &r->devMode) != ERROR_SUCCESS) r->devMode.clear();
  return ERROR_SUCCESS;
}

// Makes `link` a symbolic link to `target`, replacing what was there in one
// step (a link made aside, then renamed over the old name).
DWORD LinkFile(const std::string& target, const std::string& link) {
  // The temporary name lies in the link's own directory, so the rename stays within one filesystem
  // and replaces the old name atomically. The process id keeps two processes apart, and the unlink
  // clears a leftover that would make symlink fail.
  std::string temp = link + ".q7link-" + std::to_string(getpid());
  ::unlink(temp.c_str());
  if (::symlink(target.c_str(), temp.c_str()) != 0) return ErrorFromErrno(errno);
  if (::rename(temp.c_str(), link.c_str()) != 0) {
    // errno is read before the unlink, which may overwrite it.
    DWORD rc = ErrorFromErrno(errno);
    ::unlink(temp.c_str());
    return rc;
  }
  return ERROR_SUCCESS;
}

// The driver learns of the removal while the printer is still there; a
// driver that cannot be loaded does not keep the printer from going.
void RaiseDeleteEvent(std::u16string_view name) {
  auto driver = InterfaceDriver::ForPrinter(name);
  auto event = driver ? driver->Export<PFN_DrvPrinterEvent>("DrvPrinterEvent") : nullptr;
  if (!event) return;
  std::u16string printer(name);
  // The result is ignored, so a driver that refuses the event does not stop the removal either.
  // `driver` stays in scope across the call because `event` points into its library.
  event(printer.data(), PRINTER_EVENT_DELETE, PRINTER_EVENT_FLAG_NO_UI, 0);
}

}  // namespace

std::u16string PrinterKeyPath(std::u16string_view name) {
  return std::u16string(kPrintersKey) + u"\\" + std::u16string(name);
}

DWORD AddPrinter(const PrinterSetup& setup) {
  if (!ValidPrinterName(setup.name)) return ERROR_INVALID_PRINTER_NAME;
  const ModelDriver* model = FindModel(setup.model);
  if (!model) return ERROR_UNKNOWN_PRINTER_DRIVER;
  if (setup.port.empty()) return ERROR_UNKNOWN_PORT;

  registry::Transaction change;
  if (!change.Active()) return ERROR_ACCESS_DENIED;
  RegKey existing;
  // Checked inside the transaction and before Create, so a second printer of the same name is
  // refused instead of having its values overwritten.
  if (existing.Open(HKEY_LOCAL_MACHINE, PrinterKeyPath(setup.name), KEY_READ) == ERROR_SUCCESS)
    return ERROR_PRINTER_ALREADY_EXISTS;
  RegKey key;
  DWORD rc = key.Create(HKEY_LOCAL_MACHINE, PrinterKeyPath(setup.name), KEY_ALL_ACCESS);
  // Keeps the first error only. The argument is evaluated before the call, so later writes are
  // still attempted after a failure: if Model fails with 5 and Port then succeeds, rc stays 5.
  // What was written by then is dropped with the uncommitted change.
  auto write = [&](DWORD result) {
    if (rc == ERROR_SUCCESS) rc = result;
  };
  if (rc == ERROR_SUCCESS) {
    write(key.WriteString(kValueName, setup.name));
    // The model table's spelling is stored rather than the caller's, since FindModel ignores case.
    write(key.WriteString(kValueModel, model->model));
    write(key.WriteString(kValueDriver, setup.userModeName ? model->userModeDriverName : model->driverName));
    write(key.WriteString(kValuePort, setup.port));
    write(key.WriteString(kValueComment, setup.comment));
    write(key.WriteString(kValueLocation, setup.location));
    write(key.WriteString(kValueShareName, setup.shareName));
    write(key.WriteString(kValueServerName, setup.serverName));
    write(key.WriteString(kValuePrintProcessor, u"WinPrint"));
    write(key.WriteString(kValueDatatype, u"RAW"));
    write(key.WriteDword(kValueAttributes, PRINTER_ATTRIBUTE_LOCAL));
  }
  if (rc == ERROR_SUCCESS) {
    RegKey data;
    rc = data.Create(key.get(), kPrinterDataSubkey, KEY_ALL_ACCESS);
  }
  if (rc != ERROR_SUCCESS) return rc;
  return change.Commit() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

DWORD DeletePrinter(std::u16string_view name) {
  RaiseDeleteEvent(name);
  registry::Transaction change;
  if (!change.Active()) return ERROR_ACCESS_DENIED;
  RegKey printers;
  DWORD rc = printers.Open(HKEY_LOCAL_MACHINE, kPrintersKey, KEY_ALL_ACCESS);
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_INVALID_PRINTER_NAME;
  if (rc != ERROR_SUCCESS) return rc;
  std::u16string n(name);
  RegKey data;
  // The data subkey has to go first, because RegDeleteKeyW refuses a key that still has subkeys.
  // The handle is needed only to see whether the subkey is there and is closed before the
  // deletion.
  if (data.Open(printers.get(), n + u"\\" + std::u16string(kPrinterDataSubkey), KEY_ALL_ACCESS) == ERROR_SUCCESS) {
    data.Close();
    rc = DWORD(RegDeleteKeyW(printers.get(), (n + u"\\" + std::u16string(kPrinterDataSubkey)).c_str()));
    if (rc != ERROR_SUCCESS) return rc;
  }
  rc = DWORD(RegDeleteKeyW(printers.get(), n.c_str()));
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_INVALID_PRINTER_NAME;
  if (rc != ERROR_SUCCESS) return rc;
  return change.Commit() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

std::vector<PrinterRecord> ListPrinters() {
  std::vector<PrinterRecord> out;
  RegKey printers;
  if (printers.Open(HKEY_LOCAL_MACHINE, kPrintersKey, KEY_READ) != ERROR_SUCCESS) return out;
  for (DWORD i = 0;; ++i) {
    WCHAR name[kRegMaxKeyNameLength + 1];
    // RegEnumKeyExW takes the buffer's capacity here, terminator included, and returns the name's
    // length without it. It must be reset on every pass, or a short name would shrink the room for
    // the next one.
    DWORD length = kRegMaxKeyNameLength + 1;
    LONG rc = RegEnumKeyExW(printers.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr);
    // Running out of keys is the normal end, but any other error also stops the loop, and the
    // printers gathered so far are returned. A key that cannot be opened or read is merely
    // skipped.
    if (rc != ERROR_SUCCESS) break;
    RegKey key;
    PrinterRecord r;
    if (key.Open(printers.get(), std::u16string_view(name, length), KEY_READ) == ERROR_SUCCESS &&
        ReadRecord(key, &r) == ERROR_SUCCESS)
      out.push_back(std::move(r));
  }
  return out;
}

std::optional<PrinterRecord> FindPrinter(std::u16string_view name) {
  // Checked before the path is built, so a name such as "A\PrinterDriverData" cannot reach a
  // printer's subkey. Invalid, absent and unreadable printers all give nullopt.
  if (!ValidPrinterName(name)) return std::nullopt;
  RegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, PrinterKeyPath(name), KEY_READ) != ERROR_SUCCESS) return std::nullopt;
  PrinterRecord r;
  if (ReadRecord(key, &r) != ERROR_SUCCESS) return std::nullopt;
  return r;
}

DWORD LinkModelDrivers(std::u16string_view modelName) {
  const ModelDriver* model = FindModel(modelName);
  if (!model) return ERROR_UNKNOWN_PRINTER_DRIVER;
  std::string folder = ToHostPath(ModelDriverFolder(model->model));
  if (!EnsureDirectory(folder)) return ERROR_ACCESS_DENIED;
  std::string built = BuiltDriverFolder(model->model);
  // The model's two drivers are linked even before they are built, so a
  // later build is found without installing again; anything else built
  // for the model comes along.
  std::vector<std::string> files = {Utf16ToUtf8(model->graphicsFile) + ".so",
                                    Utf16ToUtf8(model->interfaceFile) + ".so"};
  std::error_code ec;
  // With the error code, a build folder that does not exist yields an empty range instead of an
  // exception, and the two fixed links are still made. For graphics file Q7XPD12, a built
  // Q7XPD12.so is already listed and is not added twice.
  for (const auto& entry : fs::directory_iterator(built, ec)) {
    std::string file = entry.path().filename().string();
    if (entry.path().extension() == ".so" && std::find(files.begin(), files.end(), file) == files.end())
      files.push_back(file);
  }
  // Stops at the first failure and leaves the earlier links in place; running it again replaces
  // them.
  for (const std::string& file : files)
    if (DWORD rc = LinkFile(built + "/" + file, folder + "/" + file)) return rc;
  return ERROR_SUCCESS;
}

DWORD LinkSystemLibraries() {
  std::string system = SystemDirectory();
  if (!EnsureDirectory(system)) return ERROR_ACCESS_DENIED;
  std::error_code ec;
  // Only libraries that exist are linked here, with no fixed names as in LinkModelDrivers, so a
  // build folder that is missing or empty gives ERROR_SUCCESS and no links.
  for (const auto& entry : fs::directory_iterator(BuiltSystemFolder(), ec)) {
    if (entry.path().extension() != ".so") continue;
    std::string link = system + "/" + entry.path().filename().string();
    if (DWORD rc = LinkFile(entry.path().string(), link)) return rc;
  }
  return ERROR_SUCCESS;
}

}  // namespace host::spooler
