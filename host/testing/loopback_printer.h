// A printer on the loopback network for tests and demonstrations: it listens
// on TCP port 35 of one 127.x.y.z address, speaks the printer's side of the
// port monitor's protocol (accepts or refuses a connection with the byte after
// connect, answers status requests and the firmware request behind leading
// zero bytes and a marker, ends a connection on the end-of-connection
// message), can be scripted to delay, split or withhold its answers and to drop
// a connection, and records every message it receives. Thread-safe.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/loopback_framing.h"

namespace host::testing {

using StatusBytes = std::array<uint8_t, 64>;

// One step of a status script: the answer given while the step lasts. A step
// lasts `durationMs` of host time (the host clock, so a faster test clock
// shortens it) and/or `answers` answers, whichever ends first; a limit of 0
// does not count. The last step lasts for ever.
struct StatusStep {
  StatusBytes bytes{};
  uint32_t durationMs = 0;
  uint32_t answers = 0;
};

// How answers (to status and firmware requests) go out.
struct AnswerScript {
  uint32_t leadingZeros = 0;   // 0x00 bytes before the marker
  uint8_t marker = 0x07;       // must not be 0
  uint32_t delayMs = 0;        // host time before the answer starts
  // Pieces the whole answer (zeros, marker, payload) is cut into, each sent on
  // its own after a pause of splitGapMs (real time); empty: one piece.
  std::vector<size_t> splitSizes;
  uint32_t splitGapMs = 20;
  bool withhold = false;              // never answer
  bool withholdAfterMarker = false;   // send the zeros and the marker, then nothing
};

// What the printer does right after it accepts a connection.
struct ConnectScript {
  std::optional<uint8_t> byte;  // none: silence; 0: accept with a zero byte; else refuse with it
  uint32_t delayMs = 0;         // real time before the byte
};

struct ReceivedMessage {
  size_t connection = 0;  // 0-based, in accept order
  FrameHeader header;
  MessageKind kind = MessageKind::Unknown;
  std::vector<uint8_t> data;
  uint64_t hostTimeMs = 0;  // host clock when it was complete
};

struct ConnectionRecord {
  bool refused = false;          // the printer sent a refusal byte and closed
  bool endMessage = false;       // the monitor sent the end-of-connection message
  bool closedByPeer = false;     // the monitor closed its side
  bool droppedByPrinter = false; // the script dropped it
  bool open = true;
  size_t messages = 0;
};

class LoopbackPrinter {
 public:
  // `address` is a dotted 127.x.y.z address; anything else is refused by Start.
  explicit LoopbackPrinter(std::string address, uint16_t port = 35);
  ~LoopbackPrinter();
  LoopbackPrinter(const LoopbackPrinter&) = delete;
  LoopbackPrinter& operator=(const LoopbackPrinter&) = delete;

  // Starts listening; false with a reason (address not loopback, port taken, no right).
  bool Start(std::string* error = nullptr);
  // Ends every connection and the listener and joins the threads. Idempotent.
  void Stop();
  const std::string& address() const { return address_; }

  // ---- scripting (takes effect for what comes next) ----
  void SetConnectScript(const ConnectScript& script);
  void SetAnswerScript(const AnswerScript& script);
  // The status answer: a fixed one, or a script of steps whose clock starts at
  // the next status request.
  void SetStatus(const StatusBytes& bytes);
  void SetStatusSequence(std::vector<StatusStep> steps);
  // The firmware reply's text after its four leading bytes, e.g.
  // "Q-7700-12,12dot,V1.23,OS2.0," (cut or zero-padded to 124 bytes).
  void SetFirmwareText(const std::string& text);
  // Stops reading once the data messages from now on hold `bytes` job bytes,
  // as a printer out of labels takes no more data, until ResumeReading.
  void StallAfterJobBytes(size_t bytes);
  void ResumeReading();
  // The kernel's receive buffer of each connection (before Start), so that a
  // stalled printer soon holds its sender up; 0 leaves the system's.
  void SetReceiveBuffer(int bytes);
  // Closes the connection that delivers message number `k` (1-based, counted
  // from the start or the last ClearRecords) right after recording it; once.
  void DropAfterMessage(size_t k);

  // ---- records ----
  std::vector<ReceivedMessage> Messages() const;
  // The data bytes of every data message, in order (what the printer prints).
  std::vector<uint8_t> JobBytes() const;
  std::vector<ConnectionRecord> Connections() const;
  size_t MessageCount() const;
  size_t StatusAnswerCount() const;
  // Forgets the messages received so far (connections stay as they are).
  void ClearRecords();

  // Wait in real time; false when the time ran out first.
  bool WaitForMessages(size_t count, uint32_t timeoutMs) const;
  // Until the data messages hold at least `count` bytes in all: a count of
  // messages can be reached early when status requests come in between.
  bool WaitForJobBytes(size_t count, uint32_t timeoutMs) const;
  bool WaitForConnections(size_t count, uint32_t timeoutMs) const;
  // Until `count` connections have ended (any reason).
  bool WaitForClosedConnections(size_t count, uint32_t timeoutMs) const;

  // Called (on the printer's threads) for each message as it is recorded.
  void SetMessageObserver(std::function<void(const ReceivedMessage&)> observer);

  // The firmware request: written as one data message.
  static constexpr std::array<uint8_t, 4> kFirmwareRequest{0x1C, 0x56, 0x47, 0x1A};
  static constexpr size_t kFirmwareReplySize = 128;

 private:
  struct Connection;
  void AcceptLoop();
  void Serve(std::shared_ptr<Connection> connection);
  enum class ReadResult { kDone, kClosed, kStopped };
  ReadResult ReadExact(Connection& c, uint8_t* out, size_t size);
  void SendAnswer(Connection& c, const std::vector<uint8_t>& payload);
  StatusBytes NextStatus();
  std::vector<uint8_t> FirmwareReply() const;
  void EndConnection(Connection& c, bool byPeer, bool dropped, bool endMessage);

  const std::string address_;
  const uint16_t port_;
  int listener_ = -1;
  std::thread acceptThread_;

  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  std::vector<std::shared_ptr<Connection>> connections_;
  std::vector<ConnectionRecord> records_;
  std::vector<std::thread> threads_;
  ConnectScript connect_;
  AnswerScript answer_;
  std::vector<StatusStep> statusSteps_;
  size_t statusStep_ = 0;
  uint64_t statusStepStartMs_ = 0;
  uint32_t statusStepAnswers_ = 0;
  bool statusClockStarted_ = false;
  std::string firmwareText_ = "Q-7700,12dot,V1.00,OS1.0,";
  size_t dropAfter_ = 0;
  size_t stallAfter_ = 0;   // job bytes still taken before the stall, when stalling
  bool stalling_ = false;
  bool stalled_ = false;
  int receiveBuffer_ = 0;
  std::vector<ReceivedMessage> messages_;
  size_t statusAnswers_ = 0;
  std::function<void(const ReceivedMessage&)> observer_;
};

}  // namespace host::testing
