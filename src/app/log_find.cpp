#include "log_find.h"

#include <QLocale>
#include <chrono>

namespace zwirnel {

namespace {

// How long one slice of finding or counting may hold the event loop, and
// how many bytes of lines it looks at between looks at the clock.
constexpr auto kWorkSlice = std::chrono::milliseconds(8);
constexpr size_t kBytesBetweenLooks = size_t{64} * 1024;
// How long finding and counting may take before the bar says that it is
// looking: a result that comes sooner replaces the one before at once, so
// that a screen reader hears one word a key, not "looking" and then the
// result, in a log of some seven million lines too.
constexpr auto kLookingUnsaid = std::chrono::milliseconds(500);

QString Number(uint64_t number) {
  return QLocale(QLocale::German, QLocale::Germany).toString(static_cast<qulonglong>(number));
}

}  // namespace

LogFind::LogFind(TMemo* log) : log_(log), bar_(new FindBar(log)) {
  bar_->OnQueryChanged = [this](const QString& query) { Find(query); };
  bar_->OnStep = [this](bool backwards) { Step(backwards); };
  bar_->OnClosed = [this] { log_->RepaintMarks(); };
  log_->OnFoundText = [this](int line, std::vector<std::pair<int, int>>& pieces) {
    if (bar_->isHidden() || !matcher_) return;
    std::vector<ColumnRange> found;
    matcher_->FindIn(log_->ShownLine(line), found);
    for (const ColumnRange& range : found) pieces.emplace_back(range.begin, range.end);
  };
}

void LogFind::Open() {
  const bool wasOpen = !bar_->isHidden();
  bar_->Open();
  if (!wasOpen && !bar_->Query().isEmpty()) Find(bar_->Query());
}

void LogFind::Step(bool backwards) {
  if (!matcher_ || matcher_->Empty()) return Open();
  if (search_) return steps_.push_back(backwards);
  if (!counter_) StartCounting();
  StartSearch(StepStart(backwards), backwards);
}

void LogFind::Forget() {
  bar_->Close();
  search_.reset();
  steps_.clear();
  counter_.reset();
  working_.stop();
  current_.reset();
}

bool LogFind::Settled() const { return !search_ && (!counter_ || counter_->Done()); }

LineSource LogFind::Lines() const {
  return {[this](int line) { return log_->ShownLine(line); }, log_->Count()};
}

// Each change of the query finds anew from where the selection starts, so
// that a match typed further stays selected.
void LogFind::Find(const QString& query) {
  search_.reset();
  steps_.clear();
  counter_.reset();
  matcher_ = std::make_unique<LineMatcher>(query.toStdString());
  StartCounting();
  log_->RepaintMarks();
  if (matcher_->Empty()) {
    current_.reset();
    return ShowState();
  }
  const TextPoint start = log_->Selection().first;
  StartSearch({start.line, start.column}, false);
}

void LogFind::StartSearch(LogPoint from, bool backwards) {
  asked_ = std::chrono::steady_clock::now();
  backwards_ = backwards;
  search_ = std::make_unique<MatchSearch>(*matcher_, log_->Count(), from, backwards);
  WorkOn();
}

LogPoint LogFind::StepStart(bool backwards) const {
  const TextPoint start = log_->Selection().first;
  return {start.line, backwards ? start.column : start.column + 1};
}

void LogFind::timerEvent(QTimerEvent* event) {
  if (event->timerId() != working_.timerId()) return QObject::timerEvent(event);
  WorkOn();
}

void LogFind::WorkOn() {
  const auto deadline = std::chrono::steady_clock::now() + kWorkSlice;
  do {
    if (search_) {
      if (search_->SearchOn(Lines(), kBytesBetweenLooks)) SearchEnded();
    } else if (counter_ && !counter_->Done()) {
      counter_->CountOn(Lines(), kBytesBetweenLooks);
    } else {
      break;
    }
  } while (std::chrono::steady_clock::now() < deadline);
  if (Settled()) {
    working_.stop();
  } else if (!working_.isActive()) {
    working_.start(0, this);
  }
  ShowState();
}

void LogFind::SearchEnded() {
  const std::optional<FoundMatch> found = search_->Found();
  search_.reset();
  Show(found);
  if (!found) {
    // Nothing in the log matches: there is nothing to count or step to.
    steps_.clear();
    counter_.reset();
    return;
  }
  if (steps_.empty()) return;
  backwards_ = steps_.front();
  steps_.pop_front();
  search_ = std::make_unique<MatchSearch>(*matcher_, log_->Count(), StepStart(backwards_), backwards_);
}

void LogFind::Show(const std::optional<FoundMatch>& found) {
  current_.reset();
  wrapped_ = false;
  if (found) {
    current_ = found->match;
    wrapped_ = found->wrapped;
    log_->SelectAndShow({found->match.line, found->match.columns.begin}, {found->match.line, found->match.columns.end});
  } else if (log_->HasSelection()) {
    // A match left selected would look found; the caret stays where the
    // search started.
    const TextPoint start = log_->Selection().first;
    log_->Select(start, start);
  }
}

void LogFind::StartCounting() {
  counter_.reset();
  if (matcher_->Empty()) return;
  counter_ = std::make_unique<MatchCounter>(*matcher_, log_->Count());
}

void LogFind::ShowState() {
  if (!matcher_ || matcher_->Empty()) return bar_->ShowState({}, true);
  if (!Settled() && std::chrono::steady_clock::now() - asked_ < kLookingUnsaid) return;
  if (search_) return bar_->ShowState(QString::fromUtf8("Wird gesucht \u2026"), true);
  if (!current_) return bar_->ShowState(QString::fromUtf8("Nicht gefunden"), false);
  const std::optional<uint64_t> ordinal = counter_->Done() ? counter_->OrdinalOf(Lines(), *current_) : std::nullopt;
  QString state = ordinal ? Number(*ordinal) + QString::fromUtf8(" von ") + Number(counter_->Total())
                          : QString::fromUtf8("Treffer werden gez\u00E4hlt \u2026");
  if (wrapped_) state += QString::fromUtf8(backwards_ ? " \u2013 Weiter am Ende" : " \u2013 Weiter am Anfang");
  bar_->ShowState(state, true);
}

}  // namespace zwirnel
