// The host's debug channel behind OutputDebugString: stderr when Q7_DEBUG is
// set in the environment; tests put a sink of their own in its place.
#pragma once

#include <functional>
#include <string_view>

namespace host {

using DebugSink = std::function<void(std::u16string_view text)>;
// Replaces the sink (an empty one restores the default) and returns the previous one.
DebugSink SetDebugSink(DebugSink sink);
void DebugOutput(std::u16string_view text);

}  // namespace host
