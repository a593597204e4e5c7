// The spooler's installed printers as host tools (the command line, tests)
// manage them: the models that can be installed, adding and removing a
// printer, and reading a printer's record. Printers live in the registry
// store under HKLM\SYSTEM\CurrentControlSet\Control\Print\Printers\<name>.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plat/types.h"

namespace host::spooler {

// The registry path of the printers (below HKEY_LOCAL_MACHINE) and the
// subkey of a printer that holds its printer data.
inline constexpr std::u16string_view kPrintersKey = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";
inline constexpr std::u16string_view kPrinterDataSubkey = u"PrinterDriverData";

// A model the host can install: its driver (device) name and the base names
// of its graphics driver and printer interface driver files. Kept in step
// with the model list of the build (cmake/Q7.cmake).
struct ModelDriver {
  std::u16string_view model;          // "Q-7700-12ZK"
  std::u16string_view driverName;     // "VORTAN Q-7700-12"
  std::u16string_view userModeDriverName;  // "VORTAN Q-7700-12 with UserMode"
  std::u16string_view graphicsFile;   // "Q7XPD12"
  std::u16string_view interfaceFile;  // "Q7XPD12UI"
};
std::span<const ModelDriver> InstallableModels();
// By model name, without regard to case; nullptr when there is no such model.
const ModelDriver* FindModel(std::u16string_view model);

// The help file, language monitor and test-page library every model's driver names.
inline constexpr std::u16string_view kHelpFileName = u"Q7XPD.HLP";
inline constexpr std::u16string_view kLanguageMonitorName = u"TWZRN";
inline constexpr std::u16string_view kTestPageLibrary = u"quirn";

struct PrinterSetup {
  std::u16string name;
  std::u16string model;
  std::u16string port;
  std::u16string comment;
  std::u16string location;
  std::u16string shareName;
  std::u16string serverName;  // empty: the local machine
  bool userModeName = false;  // installed under the model's " with UserMode" device name
};

struct PrinterRecord {
  std::u16string name;
  std::u16string model;
  std::u16string driverName;
  std::u16string port;
  std::u16string comment;
  std::u16string location;
  std::u16string shareName;
  std::u16string serverName;
  std::u16string printProcessor;  // "WinPrint"
  std::u16string datatype;        // "RAW"
  unsigned long attributes = 0;
  std::vector<unsigned char> devMode;  // the stored DEVMODE, empty when none
};

// Adds a printer in one transaction: ERROR_SUCCESS, or ERROR_PRINTER_ALREADY_EXISTS,
// ERROR_UNKNOWN_PRINTER_DRIVER (unknown model), ERROR_INVALID_PRINTER_NAME (empty,
// too long or holding "\" or ","), ERROR_UNKNOWN_PORT (empty port), or the store's
// error; nothing is changed unless it succeeds. A printer gets no stored DEVMODE
// here: its driver writes the defaults when it is first initialised.
DWORD AddPrinter(const PrinterSetup& setup);
// Installs a printer as the platform does, in one transaction: links the
// model's drivers and the system libraries, adds the printer, raises its
// interface driver's PRINTER_EVENT_INITIALIZE and stores the driver's default
// DEVMODE (CDM_DRIVER_DEFAULT) as the printer's. The errors of AddPrinter,
// of a link, ERROR_MOD_NOT_FOUND / ERROR_PROC_NOT_FOUND when the interface
// driver cannot be loaded, or the driver's own error; any failure leaves no
// printer. *stage (may be NULL) says which step failed.
enum class InstallStage { Links, Add, InterfaceDriver, Defaults, Store };
DWORD InstallPrinter(const PrinterSetup& setup, InstallStage* stage = nullptr);
// Raises the interface driver's PRINTER_EVENT_DELETE (when the driver can be
// loaded), then removes the printer and its data.
DWORD DeletePrinter(std::u16string_view name);
// Installed printers in name order.
std::vector<PrinterRecord> ListPrinters();
std::optional<PrinterRecord> FindPrinter(std::u16string_view name);

// Links the built deliverables of `model` into the root's driver folder and
// the built system libraries (monitors, test-page library) into the system
// directory, as symbolic links so a rebuild is used without reinstalling.
// ERROR_SUCCESS, or the error of the first link that could not be made.
DWORD LinkModelDrivers(std::u16string_view model);
DWORD LinkSystemLibraries();

}  // namespace host::spooler
