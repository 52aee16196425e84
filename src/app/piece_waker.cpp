/*
 * Runs a stored callback through the event loop: Ask queues a call of Wake by name and returns at
 * once.
 */
#include "piece_waker.h"

#include <utility>

namespace zwirnel {

PieceWaker::PieceWaker(QObject* parent, std::function<void()> wake) : QObject(parent), wake_(std::move(wake)) {}

void PieceWaker::Ask() { QMetaObject::invokeMethod(this, "Wake", Qt::QueuedConnection); }

void PieceWaker::Wake() { wake_(); }

}  // namespace zwirnel
