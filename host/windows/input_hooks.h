// The dialog manager's side of the message-filter hooks: an input message of
// a modal dialog offered to the thread's WH_MSGFILTER chain first.
// Host-private.
#pragma once

#include "plat/windows.h"

namespace host::windows {

// True when a hook of the calling thread took the message (answered nonzero).
bool FilterDialogMessage(MSG* message);
// Hooks installed now (tests prove a dialog left none behind).
size_t InstalledHookCount();

}  // namespace host::windows
