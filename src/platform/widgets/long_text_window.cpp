/*
 * Shows a text in a read-only field inside a modeless dialog, as tall as its lines need up to a
 * limit, and returns without waiting for it to close.
 */
#include "long_text_window.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace zwirnel {

namespace {

constexpr int kWidth = 560;
constexpr int kMostLinesTall = 30;

}  // namespace

void ShowLongText(QWidget* parent, const char* objectName, const char* title, const std::string& text) {
  auto* window = new QDialog(parent);
  window->setObjectName(objectName);
  window->setWindowTitle(QString::fromUtf8(title));
  // No pointer to the window is kept, so closing it must also free it; otherwise closed windows
  // would pile up.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setModal(false);
  auto* layout = new QVBoxLayout(window);
  auto* field = new QPlainTextEdit(QString::fromStdString(text));
  field->setReadOnly(true);
  // Has to follow setReadOnly, which sets these flags itself.
  field->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  field->setLineWrapMode(QPlainTextEdit::NoWrap);
  field->setAccessibleName(QString::fromUtf8(title));
  layout->addWidget(field);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  QObject::connect(buttons, &QDialogButtonBox::accepted, window, &QDialog::close);
  layout->addWidget(buttons);
  // Without wrapping, each block is one row: 5 lines get room for 6 rows, 100 lines for 30, and
  // the rest scrolls.
  const int lines = std::min(kMostLinesTall, field->document()->blockCount() + 1);
  const int wanted = field->fontMetrics().lineSpacing() * lines + buttons->sizeHint().height() + 40;
  const QScreen* screen = parent != nullptr ? parent->screen() : window->screen();
  window->resize(kWidth, std::min(wanted, screen->availableGeometry().height() * 2 / 3));
  window->show();
  field->setFocus();
}

}  // namespace zwirnel
