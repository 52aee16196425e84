/*
 * Stores window edges and sizes as decimal text, one key per value, and reads a single value back
 * on request. Saving and loading build the section name the same way and ask for the settings file
 * name at each call, so nothing is kept here between calls.
 */
#include "window_placement.h"

#include "file_locations.h"
#include "platform/text/number_conversion.h"
#include "settings_file.h"

namespace zwirnel {

namespace {

std::string SectionOf(const std::string& windowName) { return "Window->" + windowName; }

}  // namespace

void SaveWindowPosition(const std::string& windowName, int32_t left, int32_t top) {
  CreateFoldersFor(SettingsFileName());
  WriteSetting(SettingsFileName(), SectionOf(windowName), "CoordX", std::to_string(left));
  WriteSetting(SettingsFileName(), SectionOf(windowName), "CoordY", std::to_string(top));
}

void SaveWindowSize(const std::string& windowName, int32_t width, int32_t height) {
  CreateFoldersFor(SettingsFileName());
  WriteSetting(SettingsFileName(), SectionOf(windowName), "Width", std::to_string(width));
  WriteSetting(SettingsFileName(), SectionOf(windowName), "Height", std::to_string(height));
}

int32_t LoadWindowEdge(const std::string& windowName, const std::string& key, int32_t current) {
  int32_t stored = 0;
  const std::string text = ReadSetting(SettingsFileName(), SectionOf(windowName), key);
  // Text "120" gives 120, while "0" falls through to current.
  if (TryStrToInt(text, stored) && stored != 0) return stored;
  return current;
}

}  // namespace zwirnel
