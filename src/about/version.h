#pragma once

namespace zwirnel {

// The program's version, as the banner, the About window and
// zwirnel-report --version show it.
inline constexpr char kVersionText[] = "1.0.2.0";

}  // namespace zwirnel
