#pragma once

#include <cstdint>
#include <string>

namespace zwirnel {

// Each window keeps its left and top edge in the settings file, in the
// section "Window->" + its name, under the keys CoordX and CoordY.

// Writes both edges, each with a write of its own; a write the settings file
// refuses is not reported.
void SaveWindowPosition(const std::string& windowName, int32_t left, int32_t top);

// A window that can be resized keeps its size there too, under the keys
// Width and Height, written as the edges are.
void SaveWindowSize(const std::string& windowName, int32_t width, int32_t height);

// The stored edge (or size) under key, or current when none is stored, the stored
// text does not convert, or it is 0.
int32_t LoadWindowEdge(const std::string& windowName, const std::string& key, int32_t current);

// The same for any window with Name(), Left() and Top().
template <class Window>
void SaveWindowPos(const Window& window) {
  SaveWindowPosition(window.Name(), window.Left(), window.Top());
}

template <class Window>
int32_t LoadWindowLeft(const Window& window) {
  return LoadWindowEdge(window.Name(), "CoordX", window.Left());
}

template <class Window>
int32_t LoadWindowTop(const Window& window) {
  return LoadWindowEdge(window.Name(), "CoordY", window.Top());
}

// Moves a window with SetLeft() and SetTop() to its stored position: the
// left edge first, then the top edge, each read from the file anew, so an
// error in the second read leaves the left edge moved already.
template <class Window>
void RestoreWindowPos(Window& window) {
  window.SetLeft(LoadWindowLeft(window));
  window.SetTop(LoadWindowTop(window));
}

}  // namespace zwirnel
