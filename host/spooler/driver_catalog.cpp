// The models the host can install and the files of their drivers. The
// rows follow the model list of the build (cmake/Q7.cmake), which names the
// same files when it builds the deliverables.
#include <array>

#include "kernel/text.h"
#include "spooler/printer_store.h"

namespace host::spooler {
namespace {

constexpr std::array<ModelDriver, 5> kModels{{
    {u"Q-7700-12ZK", u"VORTAN Q-7700-12", u"VORTAN Q-7700-12 with UserMode", u"Q7XPD12", u"Q7XPD12UI"},
    {u"Q-7700-8ZK", u"VORTAN Q-7700-8", u"VORTAN Q-7700-8 with UserMode", u"Q7XPD8", u"Q7XPA8UI"},
    {u"Q-7700-12", u"VORTAN Q-7700-12", u"VORTAN Q-7700-12 with UserMode", u"Q7XPD12", u"Q7XPD12UI"},
    {u"Q-7700-24", u"VORTAN Q-7700-24", u"VORTAN Q-7700-24 with UserMode", u"Q7XPD24", u"Q7XPD24UI"},
    {u"Q-7700-8", u"VORTAN Q-7700-8", u"VORTAN Q-7700-8 with UserMode", u"Q7XPD8", u"Q7XPD8UI"},
}};

}  // namespace

std::span<const ModelDriver> InstallableModels() { return kModels; }

const ModelDriver* FindModel(std::u16string_view model) {
  for (const ModelDriver& m : kModels)
    if (EqualsNoCase(m.model, model)) return &m;
  return nullptr;
}

}  // namespace host::spooler
