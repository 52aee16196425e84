/*
 * Creates a child button in one step and runs its click handler through Guarded.
 */
#include "push_button.h"

#include <utility>

#include "error_display.h"

namespace zwirnel {

QPushButton* AddButton(QWidget* parent, const char* caption, QRect place, std::function<void()> onClick) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setGeometry(place);
  button->setAutoDefault(true);
  // The connection owns onClick, so whatever that refers to must live as long as the button.
  QObject::connect(button, &QPushButton::clicked, [onClick = std::move(onClick)] { Guarded(onClick); });
  return button;
}

}  // namespace zwirnel
