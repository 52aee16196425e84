#pragma once

#include <cstdint>
#include <functional>
#include <limits>

namespace zwirnel {

// Positions in a text, told as the ints that accessibility interfaces count
// in. A text longer than an int counts is shown through a window of that
// many positions that moves with the place it must hold (the caret), so an
// offset always names the character it stands for: text far from the caret
// is out of reach rather than read from the wrong place.
class OffsetWindow {
 public:
  using Position = int64_t;
  // Where the line holding a position starts.
  using LineStart = std::function<Position(Position)>;

  explicit OffsetWindow(Position span = std::numeric_limits<int>::max()) : span_(span) {}

  // Moves the window, if it must, so that it holds place in a text of
  // length positions. It moves only once place is within a quarter of the
  // span of an edge the text goes on past, and then to a line start about
  // half a span before place, so that it stays put while a reader reads
  // around the caret.
  void Follow(Position place, Position length, const LineStart& lineStart);

  // The offset of position: 0 for any before the window, the span for any
  // after it.
  int Offset(Position position) const;
  // The position an offset names.
  Position PositionAt(int offset) const { return start_ + offset; }
  // How many positions of a text of length the window holds.
  int Count(Position length) const { return Offset(length); }

 private:
  bool Holds(Position place, Position length) const;

  Position span_;
  Position start_ = 0;
};

}  // namespace zwirnel
