// The common UI's own halftone dialogs behind the push buttons of styles
// PUSHBUTTON_TYPE_HTCLRADJ and PUSHBUTTON_TYPE_HTSETUP: they edit the record
// the item references in place. The host's user types field values (a
// scripted change); each field keeps to the range its dialog offers, and a
// change is all or nothing (host-private).
#pragma once

#include <string>
#include <vector>

#include "plat/compstui.h"
#include "plat/ddi.h"

namespace host::compstui {

// One field the user sets: "contrast:20"; "default" (no value) takes the
// device's default halftone setup.
struct HalftoneEdit {
  std::string field;
  long value = 0;
  bool hasValue = false;
};

// Parses "FIELD:VALUE,FIELD:VALUE,..."; false with a reason.
bool ParseHalftoneEdits(const std::string& text, std::vector<HalftoneEdit>* out, std::string* error);

// Each returns "" when the record was changed (or nothing was asked), else
// why not; the record is then unchanged.
std::string EditColorAdjustment(COLORADJUSTMENT* record, const std::vector<HalftoneEdit>& edits);
std::string EditHalftoneSetup(DEVHTADJDATA* data, const std::vector<HalftoneEdit>& edits);

// The record's fields as the dialog shows them, "name value" pairs.
std::string DescribeColorAdjustment(const COLORADJUSTMENT& record);
std::string DescribeHalftoneSetup(const DEVHTADJDATA& data);

}  // namespace host::compstui
