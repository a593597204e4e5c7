// The loopback printer's listener and connections: one thread accepts, one
// thread serves each connection. Every wait is sliced so Stop ends them soon,
// and every loop is bounded by a count as well.
#include "testing/loopback_printer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kernel/clock_control.h"

namespace host::testing {
namespace {

// Plays a scripted peer over TCP: an accepted socket gets a record and a thread running Serve,
// which may send a connect byte, then reads a header and its payload, records the message, and
// answers or closes. Scripts, records and the stop flag share lock_, while changed_ wakes both
// waiting callers and scripted pauses. Serving threads copy what they need under the lock and do
// their socket work without it. Stop joins the acceptor before the serving threads, and closes the
// listener last.
constexpr int kSliceMs = 50;
// Counts connections accepted over the object's whole life, because ended ones stay in
// connections_.
constexpr size_t kMaxConnections = 256;
constexpr size_t kMaxMessagesPerConnection = 1000000;
// A data header announcing more than this is not the monitor speaking.
constexpr uint32_t kLargestAcceptedData = 1u << 20;

bool IsLoopbackAddress(const std::string& text, in_addr* out) {
  if (inet_pton(AF_INET, text.c_str(), out) != 1) return false;
  return (ntohl(out->s_addr) >> 24) == 127;
}

bool SendAll(int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
    // peer into an error return; without it SIGPIPE would by default end the process.
    ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// Shared between connections_, through which Stop reaches the socket, and the thread that serves
// it. The index also selects the matching entry in records_.
struct LoopbackPrinter::Connection {
  int fd = -1;  // guarded by the printer's lock; -1 once closed
  size_t index = 0;
};

LoopbackPrinter::LoopbackPrinter(std::string address, uint16_t port) : address_(std::move(address)), port_(port) {}

LoopbackPrinter::~LoopbackPrinter() { Stop(); }

bool LoopbackPrinter::Start(std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
    return false;
  };
  if (listener_ >= 0) return fail("already started");
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port_);
  if (!IsLoopbackAddress(address_, &local.sin_addr)) return fail("not a 127.x.y.z address: " + address_);
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return fail(std::string("socket: ") + std::strerror(errno));
  int on = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // Accepted connections inherit it.
  if (receiveBuffer_ > 0) ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer_, sizeof receiveBuffer_);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
    return fail("bind " + address_ + ":" + std::to_string(port_) + ": " + std::strerror(errno));
  if (::listen(listener_, 16) != 0) return fail(std::string("listen: ") + std::strerror(errno));
  {
    std::lock_guard lock(lock_);
    stopping_ = false;
  }
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void LoopbackPrinter::Stop() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(lock_);
    // Set under the lock so that a thread between testing its wait condition and going to sleep
    // cannot miss the notification below.
    stopping_ = true;
    for (auto& c : connections_)
      if (c->fd >= 0) ::shutdown(c->fd, SHUT_RDWR);
  }
  changed_.notify_all();
  // The acceptor goes first: once it has ended, no new entry can appear in threads_, and the
  // listener is no longer polled when it is closed below.
  if (acceptThread_.joinable()) acceptThread_.join();
  {
    std::lock_guard lock(lock_);
    // The threads are moved out so they can be joined without the lock, which they need themselves
    // in EndConnection; joining under it would deadlock.
    threads.swap(threads_);
  }
  for (auto& t : threads) t.join();
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
}

void LoopbackPrinter::AcceptLoop() {
  for (;;) {
    {
      std::lock_guard lock(lock_);
      if (stopping_) return;
    }
    // A timed poll comes before accept, so this thread returns to the stopping_ test at least
    // about every 50 ms even when nobody connects.
    pollfd p{listener_, POLLIN, 0};
    int ready = ::poll(&p, 1, kSliceMs);
    if (ready <= 0) continue;
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(lock_);
    if (stopping_ || connections_.size() >= kMaxConnections) {
      ::close(fd);
      continue;
    }
    auto c = std::make_shared<Connection>();
    c->fd = fd;
    // Both vectors grow together under one lock and never shrink, so this index stays valid for
    // records_ too. The new thread's first step takes the same lock, so it cannot run ahead of its
    // record.
    c->index = connections_.size();
    connections_.push_back(c);
    records_.push_back(ConnectionRecord{});
    threads_.emplace_back([this, c] { Serve(c); });
    changed_.notify_all();
  }
}

LoopbackPrinter::ReadResult LoopbackPrinter::ReadExact(Connection& c, uint8_t* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    {
      std::unique_lock lock(lock_);
      if (stopping_) return ReadResult::kStopped;
      if (stalled_) {
        changed_.wait_for(lock, std::chrono::milliseconds(kSliceMs));
        continue;
      }
    }
    pollfd p{c.fd, POLLIN, 0};
    int ready = ::poll(&p, 1, kSliceMs);
    if (ready < 0 && errno != EINTR) return ReadResult::kClosed;
    if (ready <= 0) continue;
    ssize_t n = ::recv(c.fd, out + done, size - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return ReadResult::kClosed;
    done += static_cast<size_t>(n);
  }
  return ReadResult::kDone;
}

// Called from the connection's own Serve thread. Closing the socket and setting fd to -1 happen
// under the lock Stop holds while shutting sockets down, so Stop cannot hit a descriptor number
// the system has since reused.
void LoopbackPrinter::EndConnection(Connection& c, bool byPeer, bool dropped, bool endMessage) {
  std::lock_guard lock(lock_);
  ConnectionRecord& r = records_[c.index];
  r.closedByPeer = r.closedByPeer || byPeer;
  r.droppedByPrinter = r.droppedByPrinter || dropped;
  r.endMessage = r.endMessage || endMessage;
  r.open = false;
  if (c.fd >= 0) ::close(c.fd);
  c.fd = -1;
  changed_.notify_all();
}

void LoopbackPrinter::SendAnswer(Connection& c, const std::vector<uint8_t>& payload) {
  AnswerScript script;
  {
    std::lock_guard lock(lock_);
    // One copy serves the whole answer, so a script set midway changes only later answers.
    script = answer_;
  }
  if (script.withhold) return;
  std::vector<uint8_t> bytes(script.leadingZeros, 0);
  // A zero marker could not be told from the leading zeros, so 0x07 takes its place.
  bytes.push_back(script.marker == 0 ? 0x07 : script.marker);
  if (!script.withholdAfterMarker) bytes.insert(bytes.end(), payload.begin(), payload.end());

  std::unique_lock lock(lock_);
  // The wait releases the lock while it sleeps, and its condition makes unrelated notifications
  // harmless: it ends early only for a stop.
  if (script.delayMs > 0 && changed_.wait_for(lock, RealDuration(script.delayMs), [&] { return stopping_; })) return;
  size_t at = 0;
  size_t piece = 0;
  while (at < bytes.size() && !stopping_ && c.fd >= 0) {
    // With one leading zero, a 64-byte payload and sizes 2 and 30, the 66 bytes go out as 2, 30
    // and 34: once the sizes run out, the remainder is one piece.
    size_t n = piece < script.splitSizes.size() ? std::min(script.splitSizes[piece], bytes.size() - at)
                                                : bytes.size() - at;
    // A scripted size of 0 would otherwise never advance the loop.
    if (n == 0) n = 1;
    int fd = c.fd;
    // Sending can block, and Stop needs the lock to shut this socket down and so unblock it.
    lock.unlock();
    bool sent = SendAll(fd, bytes.data() + at, n);
    lock.lock();
    if (!sent) return;
    at += n;
    ++piece;
    if (at < bytes.size() &&
        changed_.wait_for(lock, std::chrono::milliseconds(script.splitGapMs), [&] { return stopping_; }))
      return;
  }
}

// Moves past every step whose limit has been reached, then counts this answer against the step it
// lands on. With steps of 2 answers and then no limit, requests one and two get the first step;
// the third finds 2 >= 2 and moves on.
StatusBytes LoopbackPrinter::NextStatus() {
  // Called with the lock held.
  if (statusSteps_.empty()) return StatusBytes{};
  uint64_t now = HostMilliseconds();
  if (!statusClockStarted_) {
    statusClockStarted_ = true;
    statusStep_ = 0;
    statusStepStartMs_ = now;
    statusStepAnswers_ = 0;
  }
  for (size_t guard = 0; statusStep_ + 1 < statusSteps_.size() && guard < statusSteps_.size(); ++guard) {
    const StatusStep& s = statusSteps_[statusStep_];
    bool timeUp = s.durationMs > 0 && now - statusStepStartMs_ >= s.durationMs;
    // A step without limits that is not the last lasts one answer.
    uint32_t answers = (s.durationMs == 0 && s.answers == 0) ? 1 : s.answers;
    bool countUp = answers > 0 && statusStepAnswers_ >= answers;
    if (!timeUp && !countUp) break;
    // A timed step hands over at its nominal end, not at the moment of the request, so late
    // requests skip steps correctly: with two 100 ms steps before the last, a request at 250 moves
    // the start to 100, then 200, and gets the last step.
    statusStepStartMs_ = timeUp ? statusStepStartMs_ + s.durationMs : now;
    statusStepAnswers_ = 0;
    ++statusStep_;
  }
  ++statusStepAnswers_;
  return statusSteps_[statusStep_].bytes;
}

// Needs the lock held by the caller, since it reads firmwareText_. Text of 124 bytes or more fills
// the reply, leaving no zero at its end.
std::vector<uint8_t> LoopbackPrinter::FirmwareReply() const {
  std::vector<uint8_t> reply(kFirmwareReplySize, 0);
  const uint8_t lead[4] = {0x1C, 0x56, 0x47, 0x00};
  std::memcpy(reply.data(), lead, sizeof lead);
  size_t n = std::min(firmwareText_.size(), kFirmwareReplySize - sizeof lead);
  std::memcpy(reply.data() + sizeof lead, firmwareText_.data(), n);
  return reply;
}

void LoopbackPrinter::StallAfterJobBytes(size_t bytes) {
  std::lock_guard lock(lock_);
  stallAfter_ = bytes;
  stalling_ = bytes > 0;
  stalled_ = bytes == 0;
}

void LoopbackPrinter::ResumeReading() {
  std::lock_guard lock(lock_);
  stalling_ = stalled_ = false;
  changed_.notify_all();
}

void LoopbackPrinter::SetReceiveBuffer(int bytes) {
  std::lock_guard lock(lock_);
  receiveBuffer_ = bytes;
}

void LoopbackPrinter::Serve(std::shared_ptr<Connection> c) {
  ConnectScript connect;
  {
    std::lock_guard lock(lock_);
    connect = connect_;
  }
  if (connect.byte) {
    if (connect.delayMs > 0) {
      std::unique_lock lock(lock_);
      if (changed_.wait_for(lock, std::chrono::milliseconds(connect.delayMs), [&] { return stopping_; })) {
        lock.unlock();
        EndConnection(*c, false, false, false);
        return;
      }
    }
    SendAll(c->fd, &*connect.byte, 1);
    if (*connect.byte != 0) {
      {
        std::lock_guard lock(lock_);
        records_[c->index].refused = true;
      }
      EndConnection(*c, false, false, false);
      return;
    }
  }

  for (size_t count = 0; count < kMaxMessagesPerConnection; ++count) {
    uint8_t raw[kFrameHeaderSize];
    if (ReadResult r = ReadExact(*c, raw, sizeof raw); r != ReadResult::kDone) {
      EndConnection(*c, r == ReadResult::kClosed, false, false);
      return;
    }
    ReceivedMessage m;
    m.connection = c->index;
    m.header = DecodeHeader(std::span<const uint8_t, kFrameHeaderSize>(raw, kFrameHeaderSize));
    m.kind = Classify(m.header);
    uint32_t n = PayloadSize(m.header);
    bool broken = n > kLargestAcceptedData;
    if (!broken && n > 0) {
      m.data.resize(n);
      if (ReadResult r = ReadExact(*c, m.data.data(), n); r != ReadResult::kDone) {
        EndConnection(*c, r == ReadResult::kClosed, false, false);
        return;
      }
    }
    m.hostTimeMs = HostMilliseconds();

    bool drop = false;
    std::function<void(const ReceivedMessage&)> observer;
    {
      std::lock_guard lock(lock_);
      messages_.push_back(m);
      ++records_[c->index].messages;
      if (stalling_ && m.kind == MessageKind::Data) {
        stallAfter_ -= std::min(stallAfter_, m.data.size());
        stalled_ = stallAfter_ == 0;
        stalling_ = !stalled_;
      }
      if (dropAfter_ != 0 && messages_.size() == dropAfter_) {
        drop = true;
        dropAfter_ = 0;
      }
      observer = observer_;
      changed_.notify_all();
    }
    if (observer) observer(m);
    if (drop || broken) {
      EndConnection(*c, false, true, false);
      return;
    }
    if (m.kind == MessageKind::EndOfConnection) {
      EndConnection(*c, false, false, true);
      return;
    }
    if (m.kind == MessageKind::StatusRequest) {
      StatusBytes status;
      {
        std::lock_guard lock(lock_);
        status = NextStatus();
        ++statusAnswers_;
      }
      SendAnswer(*c, std::vector<uint8_t>(status.begin(), status.end()));
    } else if (m.kind == MessageKind::Data && m.data.size() == kFirmwareRequest.size() &&
               std::equal(m.data.begin(), m.data.end(), kFirmwareRequest.begin())) {
      std::vector<uint8_t> reply;
      {
        std::lock_guard lock(lock_);
        reply = FirmwareReply();
      }
      SendAnswer(*c, reply);
    }
  }
  EndConnection(*c, false, true, false);
}

void LoopbackPrinter::SetConnectScript(const ConnectScript& script) {
  std::lock_guard lock(lock_);
  connect_ = script;
}

void LoopbackPrinter::SetAnswerScript(const AnswerScript& script) {
  std::lock_guard lock(lock_);
  answer_ = script;
}

void LoopbackPrinter::SetStatus(const StatusBytes& bytes) { SetStatusSequence({StatusStep{bytes, 0, 0}}); }

void LoopbackPrinter::SetStatusSequence(std::vector<StatusStep> steps) {
  std::lock_guard lock(lock_);
  statusSteps_ = std::move(steps);
  // The step position and clock are reset by the next status request, not here, so time before
  // that request does not use up the first step.
  statusClockStarted_ = false;
}

void LoopbackPrinter::SetFirmwareText(const std::string& text) {
  std::lock_guard lock(lock_);
  firmwareText_ = text;
}

void LoopbackPrinter::DropAfterMessage(size_t k) {
  std::lock_guard lock(lock_);
  dropAfter_ = k;
}

void LoopbackPrinter::SetMessageObserver(std::function<void(const ReceivedMessage&)> observer) {
  std::lock_guard lock(lock_);
  observer_ = std::move(observer);
}

std::vector<ReceivedMessage> LoopbackPrinter::Messages() const {
  std::lock_guard lock(lock_);
  return messages_;
}

std::vector<uint8_t> LoopbackPrinter::JobBytes() const {
  std::lock_guard lock(lock_);
  std::vector<uint8_t> bytes;
  for (const auto& m : messages_)
    if (m.kind == MessageKind::Data) bytes.insert(bytes.end(), m.data.begin(), m.data.end());
  return bytes;
}

std::vector<ConnectionRecord> LoopbackPrinter::Connections() const {
  std::lock_guard lock(lock_);
  return records_;
}

size_t LoopbackPrinter::MessageCount() const {
  std::lock_guard lock(lock_);
  return messages_.size();
}

size_t LoopbackPrinter::StatusAnswerCount() const {
  std::lock_guard lock(lock_);
  return statusAnswers_;
}

void LoopbackPrinter::ClearRecords() {
  std::lock_guard lock(lock_);
  // Only the messages go: serving threads still index into records_. Emptying the list also
  // restarts the count DropAfterMessage compares with.
  messages_.clear();
}

bool LoopbackPrinter::WaitForMessages(size_t count, uint32_t timeoutMs) const {
  std::unique_lock lock(lock_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return messages_.size() >= count; });
}

bool LoopbackPrinter::WaitForJobBytes(size_t count, uint32_t timeoutMs) const {
  std::unique_lock lock(lock_);
  // The condition is tested before the first sleep, so a total already reached returns at once;
  // each notification adds the bytes up afresh.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    size_t bytes = 0;
    for (const auto& m : messages_)
      if (m.kind == MessageKind::Data) bytes += m.data.size();
    return bytes >= count;
  });
}

bool LoopbackPrinter::WaitForConnections(size_t count, uint32_t timeoutMs) const {
  std::unique_lock lock(lock_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return records_.size() >= count; });
}

bool LoopbackPrinter::WaitForClosedConnections(size_t count, uint32_t timeoutMs) const {
  std::unique_lock lock(lock_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return static_cast<size_t>(std::count_if(records_.begin(), records_.end(),
                                             [](const ConnectionRecord& r) { return !r.open; })) >= count;
  });
}

}  // namespace host::testing
