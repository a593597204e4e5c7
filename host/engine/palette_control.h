// The engine's palettes as tests see them: the entries of a live palette,
// the number alive, and an injected creation failure.
#pragma once

#include <cstddef>
#include <vector>

#include "plat/ddi.h"

namespace host::engine {

// Entries of a live palette (empty for an unknown handle).
std::vector<ULONG> PaletteEntries(HPALETTE palette);
size_t LivePaletteCount();
// While set, EngCreatePalette answers NULL.
void SetPaletteCreationFails(bool fails);

}  // namespace host::engine
