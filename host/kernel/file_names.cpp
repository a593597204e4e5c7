// Case-insensitive resolution of host paths, one directory scan per component
// that does not exist as spelled.
#include "kernel/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include "kernel/paths.h"
#include "kernel/text.h"

namespace host {
namespace {

bool Exists(const std::string& p) {
  struct stat st {};
  return lstat(p.c_str(), &st) == 0;
}

// The entry of `dir` named `name` under any case, or `name` itself.
std::string MatchInDirectory(const std::string& dir, const std::string& name) {
  std::string found = name;
  if (DIR* d = opendir(dir.empty() ? "/" : dir.c_str())) {
    std::u16string wanted = Utf8ToUtf16(name);
    while (dirent* e = readdir(d)) {
      if (EqualsNoCase(Utf8ToUtf16(e->d_name), wanted)) {
        found = e->d_name;
        break;
      }
    }
    closedir(d);
  }
  return found;
}

}  // namespace

std::string ResolveCase(const std::string& hostPath) {
  if (hostPath.empty() || Exists(hostPath)) return hostPath;
  std::string out;
  size_t i = 0;
  if (hostPath[0] == '/') {
    i = 1;
  }
  bool missing = false;  // once a component does not exist, the rest cannot
  while (i <= hostPath.size()) {
    size_t j = hostPath.find('/', i);
    if (j == std::string::npos) j = hostPath.size();
    std::string part = hostPath.substr(i, j - i);
    std::string dir = out.empty() && hostPath[0] != '/' ? "." : (out.empty() ? "/" : out);
    if (!part.empty()) {
      std::string candidate = (out.empty() && hostPath[0] != '/') ? part : out + "/" + part;
      if (!missing && !Exists(candidate) && part != "." && part != "..") {
        std::string match = MatchInDirectory(dir, part);
        candidate = (out.empty() && hostPath[0] != '/') ? match : out + "/" + match;
        missing = !Exists(candidate);
      }
      out = candidate;
    }
    i = j + 1;
  }
  if (hostPath[0] == '/' && out.empty()) out = "/";
  if (hostPath.back() == '/' && out.back() != '/') out += '/';
  return out;
}

std::string HostFileName(std::u16string_view platformPath) { return ResolveCase(ToHostPath(platformPath)); }

}  // namespace host
