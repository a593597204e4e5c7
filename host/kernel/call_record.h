// What test controls of the host record: the calls of one kind, kept while
// at least one recorder lives. The first recorder starts an empty record and
// the last one to go empties it, so a test sees only its own calls.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

namespace host {

template <typename Entry>
class CallRecord {
 public:
  void Open() {
    std::lock_guard g(lock_);
    ++recorders_;
    entries_.clear();
  }
  void Close() {
    std::lock_guard g(lock_);
    if (--recorders_ == 0) entries_.clear();
  }
  bool Recording() const {
    std::lock_guard g(lock_);
    return recorders_ > 0;
  }
  void Add(Entry entry) {
    std::lock_guard g(lock_);
    if (recorders_ > 0) entries_.push_back(std::move(entry));
  }
  std::vector<Entry> Entries() const {
    std::lock_guard g(lock_);
    return entries_;
  }
  void Clear() {
    std::lock_guard g(lock_);
    entries_.clear();
  }

 private:
  mutable std::mutex lock_;
  int recorders_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace host
