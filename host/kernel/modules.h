// Host side of the module loader: what a module handle stands for, and the
// platform libraries that the host itself serves under their platform names.
#pragma once

#include <string>
#include <string_view>

#include "plat/kernel.h"

namespace host {

// The dlopen() handle behind a module handle (for resources compiled into a
// deliverable), or nullptr for a handle that is not a loaded module.
void* ModuleLibraryHandle(HMODULE module);
// The shared library's host path ("" for the host's own libraries and unknown handles).
std::string ModuleHostPath(HMODULE module);
// The module that holds a code or data address (dladdr), or NULL when it was not loaded as a module.
HMODULE ModuleFromAddress(const void* address);

// Adds a platform library name (as "compstui.dll") whose exports the host
// itself provides; LoadLibrary of that bare name gives a module whose
// GetProcAddress finds the host's functions. Built in: kernel32, user32,
// gdi32, advapi32, winspool.drv, spoolss, localspl, compstui, winmm, ws2_32, wsock32,
// and the Ports control-panel applet ports.cpl (windows/ports_applet.cpp).
void RegisterSystemModule(std::u16string_view fileName);
// Takes a name back, as a machine without that library (tests); modules
// already loaded under it stay loaded.
void UnregisterSystemModule(std::u16string_view fileName);

// The host path a platform module path loads ("C:\...\X.DLL" -> ".../X.so").
std::string ModuleSharedLibraryPath(std::u16string_view platformPath);

}  // namespace host
