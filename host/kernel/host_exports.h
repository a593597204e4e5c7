// The platform functions the host library exports, by their platform names.
// They are C++ functions (their symbols carry their parameter types), so a
// lookup by the bare name, as GetProcAddress does, goes through this table.
#pragma once

namespace host {

// The host function of that name (a free function at namespace scope), or nullptr.
void* FindHostExport(const char* name);

}  // namespace host
