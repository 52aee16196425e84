/*
 * Connects the find bar to the log: a changed query builds a new matcher, selects the next match
 * and restarts the count, while stepping moves from the selection with the same matcher. Counting
 * runs in short slices from a zero-interval timer, and ShowState shows the position and total once
 * it is done. A non-empty matcher must have a counter before a match is shown, because ShowState
 * reads it.
 */
#include "log_find.h"

#include <QLocale>
#include <chrono>

namespace zwirnel {

namespace {

// How long one slice of counting may hold the event loop, and how many
// lines it counts between looks at the clock.
constexpr auto kCountingSlice = std::chrono::milliseconds(8);
constexpr int kLinesBetweenLooks = 512;

QString Number(uint64_t number) {
  return QLocale(QLocale::German, QLocale::Germany).toString(static_cast<qulonglong>(number));
}

}  // namespace

LogFind::LogFind(TMemo* log) : log_(log), bar_(new FindBar(log)) {
  bar_->OnQueryChanged = [this](const QString& query) { Find(query); };
  bar_->OnStep = [this](bool backwards) { Step(backwards); };
  bar_->OnClosed = [this] { log_->RepaintFoundText(); };
  log_->OnFoundText = [this](int line, std::vector<std::pair<int, int>>& pieces) {
    // Marks depend on the bar being visible, which is why opening and closing it both repaint.
    if (bar_->isHidden() || !matcher_) return;
    std::vector<ColumnRange> found;
    matcher_->FindIn(log_->ShownLine(line), found);
    for (const ColumnRange& range : found) pieces.emplace_back(range.begin, range.end);
  };
}

void LogFind::Open() {
  const bool wasOpen = !bar_->isHidden();
  bar_->Open();
  if (wasOpen || !matcher_) return;
  // Forget drops the counter but keeps the matcher, so the old query is counted again on the
  // changed log.
  if (!counter_) StartCounting();
  log_->RepaintFoundText();
  ShowState();
}

void LogFind::Step(bool backwards) {
  if (!matcher_ || matcher_->Empty()) return Open();
  if (!counter_) StartCounting();
  const TextPoint start = log_->Selection().first;
  const LogPoint from{start.line, start.column};
  backwards_ = backwards;
  // With a match selected at column 5, the next search starts at column 6, or it would find the
  // same match again.
  Show(backwards ? PreviousMatch(Lines(), *matcher_, from)
                 : NextMatch(Lines(), *matcher_, {from.line, from.column + 1}));
}

void LogFind::Forget() {
  bar_->Close();
  counter_.reset();
  counting_.stop();
  current_.reset();
}

LineSource LogFind::Lines() const {
  return {[this](int line) { return log_->ShownLine(line); }, log_->Count()};
}

// Each change of the query finds anew from where the selection starts, so
// that a match typed further stays selected.
void LogFind::Find(const QString& query) {
  matcher_ = std::make_unique<LineMatcher>(query.toStdString());
  // Replaces the counter made for the previous query before anything can read it.
  StartCounting();
  log_->RepaintFoundText();
  if (matcher_->Empty()) {
    current_.reset();
    return ShowState();
  }
  const TextPoint start = log_->Selection().first;
  backwards_ = false;
  Show(NextMatch(Lines(), *matcher_, {start.line, start.column}));
}

void LogFind::Show(const std::optional<FoundMatch>& found) {
  current_.reset();
  wrapped_ = false;
  if (found) {
    current_ = found->match;
    wrapped_ = found->wrapped;
    log_->SelectAndShow({found->match.line, found->match.columns.begin}, {found->match.line, found->match.columns.end});
  }
  ShowState();
}

void LogFind::StartCounting() {
  counter_.reset();
  counting_.stop();
  if (matcher_->Empty()) return;
  counter_ = std::make_unique<MatchCounter>(*matcher_, log_->Count());
  // An interval of 0 fires on each pass of the event loop, so input is handled between slices.
  counting_.start(0, this);
}

void LogFind::timerEvent(QTimerEvent* event) {
  if (event->timerId() != counting_.timerId()) return QObject::timerEvent(event);
  const auto deadline = std::chrono::steady_clock::now() + kCountingSlice;
  // At least one batch of 512 lines is counted per event, even if the deadline has already passed,
  // so counting always advances.
  while (!counter_->CountOn(Lines(), kLinesBetweenLooks) && std::chrono::steady_clock::now() < deadline) {
  }
  if (!counter_->Done()) return;
  counting_.stop();
  ShowState();
}

void LogFind::ShowState() {
  if (!matcher_ || matcher_->Empty()) return bar_->ShowState({}, true);
  if (!current_) return bar_->ShowState(QString::fromUtf8("Nicht gefunden"), false);
  // Until the count is done there is no ordinal, and the text says that counting goes on;
  // timerEvent calls here again at the end.
  const std::optional<uint64_t> ordinal = counter_->Done() ? counter_->OrdinalOf(Lines(), *current_) : std::nullopt;
  QString state = ordinal ? Number(*ordinal) + QString::fromUtf8(" von ") + Number(counter_->Total())
                          : QString::fromUtf8("Treffer werden gez\u00E4hlt \u2026");
  if (wrapped_) state += QString::fromUtf8(backwards_ ? " \u2013 Weiter am Ende" : " \u2013 Weiter am Anfang");
  bar_->ShowState(state, true);
}

}  // namespace zwirnel
