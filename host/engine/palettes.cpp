// The engine's indexed palettes: created by a driver for its device, deleted
// with it; the engine reads them to translate colours onto the surface.
#include <map>
#include <mutex>
#include <vector>

#include "engine/palette_control.h"
#include "plat/errors.h"

namespace host::engine {
namespace {

struct PaletteTable {
  std::mutex lock;
  std::map<uintptr_t, std::vector<ULONG>> palettes;
  uintptr_t next = 0x2000;
  bool fails = false;
};

PaletteTable& Table() {
  static PaletteTable table;
  return table;
}

}  // namespace

std::vector<ULONG> PaletteEntries(HPALETTE palette) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  auto it = t.palettes.find(reinterpret_cast<uintptr_t>(palette));
  return it == t.palettes.end() ? std::vector<ULONG>{} : it->second;
}

size_t LivePaletteCount() {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  return t.palettes.size();
}

void SetPaletteCreationFails(bool fails) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  t.fails = fails;
}

}  // namespace host::engine

using namespace host::engine;

HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG, FLONG, FLONG) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  // Only indexed palettes of up to 256 entries are needed by a printer of
  // one or eight bits per pixel.
  if (t.fails || iMode != PAL_INDEXED || cColors == 0 || cColors > 256 || !pulColors) {
    SetLastError(t.fails ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const uintptr_t id = t.next;
  t.next += 0x10;
  t.palettes.emplace(id, std::vector<ULONG>(pulColors, pulColors + cColors));
  return reinterpret_cast<HPALETTE>(id);
}

BOOL EngDeletePalette(HPALETTE hpal) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  if (t.palettes.erase(reinterpret_cast<uintptr_t>(hpal)) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
