/*
 * Paints a row of text panels and tells screen readers when a text changes. Both start in
 * SetPanelText, which stores the new text first, then asks for a repaint and, for a spoken panel,
 * an announcement. The announcement only says that the name changed; SpokenText builds the words
 * from whatever is stored when it is called.
 */
#include "status_bar.h"

#include <qdrawutil.h>

#include <QAccessible>
#include <QLocale>
#include <QPainter>

#include "qt_text.h"

namespace zwirnel {

namespace {

constexpr int kPanelGap = 2;
constexpr qint64 kAnnounceMilliseconds = 500;

}  // namespace

// widths_ is declared before texts_, so it is filled by the time its size is read; panelWidths has
// been moved from by then.
TStatusBar::TStatusBar(QWidget* parent, std::vector<int> panelWidths)
    : QWidget(parent), widths_(std::move(panelWidths)), texts_(widths_.size()) {
  setFixedHeight(kHeight);
  announceLater_.setSingleShot(true);
  QObject::connect(&announceLater_, &QTimer::timeout, [this] { Announce(); });
}

void TStatusBar::AnnounceSoon() {
  if (!QAccessible::isActive() || announceLater_.isActive()) return;
  // A bar that has announced nothing yet counts as having waited long enough. With 200 ms gone
  // since the last announcement the timer runs for the other 300, and it covers further changes
  // made until then.
  const qint64 waited = sinceAnnounced_.isValid() ? sinceAnnounced_.elapsed() : kAnnounceMilliseconds;
  if (waited >= kAnnounceMilliseconds) return Announce();
  announceLater_.start(static_cast<int>(kAnnounceMilliseconds - waited));
}

void TStatusBar::Announce() {
  sinceAnnounced_.start();
  QAccessibleEvent changed(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
}

bool TStatusBar::Spoken(size_t panel) const { return panel >= names_.size() || names_[panel].has_value(); }

QString TStatusBar::SpokenText() const {
  QStringList spoken;
  for (size_t panel = 0; panel < texts_.size(); ++panel) {
    const std::optional<std::string> name = panel < names_.size() ? names_[panel] : std::string();
    QString text = ToQString(texts_[panel]).trimmed();
    // A panel named nullopt has to be skipped here, before name is dereferenced below.
    if (!Spoken(panel) || text.isEmpty()) continue;
    bool isNumber = false;
    const qlonglong number = text.toLongLong(&isNumber);
    if (isNumber) text = QLocale(QLocale::German, QLocale::Germany).toString(number);
    spoken << (name->empty() ? text : ToQString(*name) + ": " + text);
  }
  return spoken.join(QStringLiteral(", "));
}

std::string TStatusBar::PanelText(int panel) const { return texts_.at(static_cast<size_t>(panel)); }

void TStatusBar::SetPanelText(int panel, std::string_view text) {
  std::string& stored = texts_.at(static_cast<size_t>(panel));
  if (stored == text) return;
  stored.assign(text);
  if (!updatePending_) update();
  updatePending_ = true;
  if (Spoken(static_cast<size_t>(panel))) AnnounceSoon();
}

void TStatusBar::paintEvent(QPaintEvent*) {
  // Cleared so that the next changed text asks for an update again.
  updatePending_ = false;
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  int left = 0;
  for (size_t i = 0; i < widths_.size(); ++i) {
    const bool last = i + 1 == widths_.size();
    // The last panel ignores its own width: widths 100, 80 and 50 in a bar of 400 leave it 220.
    const int width = last ? std::max(0, this->width() - left) : widths_[i];
    const QRect panel(left, kPanelGap, width - kPanelGap, height() - kPanelGap);
    qDrawShadePanel(&painter, panel, palette(), /*sunken=*/true, 1);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(panel, Qt::AlignCenter, ToQString(texts_[i]));
    left += width;
  }
}

}  // namespace zwirnel
