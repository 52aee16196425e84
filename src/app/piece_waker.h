#pragma once

#include <QObject>
#include <functional>

namespace zwirnel {

// Asks the event loop of the thread it lives on to run wake, from any
// thread: the call travels as the name of a slot, so nothing a worker
// thread made (not even a functor) is read by the receiving thread.
class PieceWaker : public QObject {
  Q_OBJECT

 public:
  PieceWaker(QObject* parent, std::function<void()> wake);

  // Queues a call of wake on the waker's thread.
  void Ask();

  Q_INVOKABLE void Wake();

 private:
  const std::function<void()> wake_;
};

}  // namespace zwirnel
