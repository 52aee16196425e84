#pragma once

#include <QString>
#include <string_view>

#include "platform/text/display_text.h"

namespace zwirnel {

// A byte string as the widgets show it (see DisplayText).
inline QString ToQString(std::string_view bytes) { return QString::fromUtf8(DisplayText(bytes)); }

// What the user sees, back as bytes.
inline std::string ToBytes(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace zwirnel
