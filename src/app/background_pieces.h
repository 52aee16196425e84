#pragma once

#include <QObject>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

#include "piece_waker.h"
#include "platform/threads/started_thread.h"

namespace zwirnel {

// Makes the pieces of a piece of work one after another on a thread of its
// own, so that the window stays usable, and hands each to the thread that
// started the work, through its event loop, as it is made; then says that
// the work is done. A piece is made whole or not at all: once the work is
// stopped, the piece being made is dropped. Where the system gives no
// thread, the work runs on the caller's thread.
//
// A made piece waits in a list of our own, under a mutex, and only the
// receiver's event loop is asked to take it (PieceWaker): nothing the
// thread made travels inside Qt's event. Each run has a number of its own, so pieces of
// a run stopped before are never taken for those of the next.
template <class Piece>
class BackgroundPieces {
 public:
  using Make = std::function<Piece(size_t step, const std::stop_token& stop)>;

  // take gets each piece, done is called once the work ended, stopped or
  // not, both on the receiver's thread.
  BackgroundPieces(QObject* receiver, std::function<void(Piece&)> take, std::function<void(bool stopped)> done)
      : waker_(receiver, [this] { Deliver(); }), take_(std::move(take)), done_(std::move(done)) {}
  BackgroundPieces(const BackgroundPieces&) = delete;
  BackgroundPieces& operator=(const BackgroundPieces&) = delete;
  // Stops the work and waits for its thread; nothing more is handed on.
  ~BackgroundPieces() { Stop(); }

  bool Running() const { return running_; }

  // Stops any work running, then makes steps pieces with make.
  void Start(size_t steps, Make make) {
    Stop();
    running_ = true;
    const uint64_t run = ++run_;
    // Where no thread is to be had, the pieces are made here.
    std::optional<std::jthread> thread = StartedOrDoneHere(
        [this, steps, run, make = std::move(make)](const std::stop_token& stop) { Work(steps, run, make, stop); });
    if (thread) thread_ = std::move(*thread);
  }

  // Stops the work and waits for it; the pieces made wholly are handed on
  // still, and done is told that the work was stopped.
  void Stop() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    thread_.join();
  }

 private:
  struct Made {
    uint64_t run;
    std::optional<Piece> piece;  // none: the work ended
    bool stopped = false;
  };

  void Work(size_t steps, uint64_t run, const Make& make, const std::stop_token& stop) {
    for (size_t step = 0; step < steps && !stop.stop_requested(); ++step) {
      Piece piece = make(step, stop);
      if (stop.stop_requested()) break;
      Hand({run, std::move(piece)});
    }
    Hand({run, std::nullopt, stop.stop_requested()});
  }

  void Hand(Made made) {
    {
      const std::lock_guard lock(lock_);
      made_.push_back(std::move(made));
    }
    waker_.Ask();
  }

  void Deliver() {
    std::vector<Made> made;
    {
      const std::lock_guard lock(lock_);
      made.swap(made_);
    }
    for (Made& one : made) {
      if (one.run != run_) continue;
      if (one.piece) {
        take_(*one.piece);
        continue;
      }
      running_ = false;
      done_(one.stopped);
    }
  }

  PieceWaker waker_;
  std::function<void(Piece&)> take_;
  std::function<void(bool)> done_;
  bool running_ = false;
  uint64_t run_ = 0;
  std::mutex lock_;
  std::vector<Made> made_;
  // Last, so that the thread ends before what it uses goes.
  std::jthread thread_;
};

}  // namespace zwirnel
