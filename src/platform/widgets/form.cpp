/*
 * Runs a top-level window that is placed by its client area, can be shown modally through a nested
 * event loop, and repaints at once but at a limited rate. ShowModal waits until SetModalResult
 * stores a result and ends the loop; closing a modal window takes the same path. The show and hide
 * handlers run for the program's own calls, not for events that come from the window system.
 */
#include "form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "busy_windows.h"
#include "error_display.h"
#include "qt_text.h"

namespace zwirnel {

namespace {

constexpr auto kFrameInterval = std::chrono::milliseconds(33);
constexpr int kFontPixels = 11;

}  // namespace

bool RefreshDue(std::chrono::steady_clock::time_point lastRefresh) {
  return CoarseSteadyNow() - lastRefresh >= kFrameInterval;
}

void RefreshThrottled(QWidget* widget, std::chrono::steady_clock::time_point& lastRefresh) {
  if (!RefreshDue(lastRefresh)) return;
  BusyWindows::AnswerWindowSystem();
  widget->repaint();
  // Stamped after the painting, so the interval counts from its end and a slow repaint still
  // leaves time for work in between.
  lastRefresh = CoarseSteadyNow();
}

TForm::TForm(std::string name, int left, int top)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      name_(std::move(name)),
      designLeft_(left),
      designTop_(top),
      layout_(new QVBoxLayout(this)),
      client_(new QWidget(this)) {
  setObjectName(QString::fromStdString(name_));
  QFont font = this->font();
  // A size in pixels does not grow with the screen's DPI setting, so text keeps its proportion to
  // controls laid out in pixels.
  font.setPixelSize(kFontPixels);
  setFont(font);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addWidget(client_);
  MoveClientTo(left, top);
}

// setGeometry places the client area; move would place the frame, which is
// not known before the window is mapped.
void TForm::MoveClientTo(int left, int top) { setGeometry(QRect(QPoint(left, top), geometry().size())); }

std::string TForm::Caption() const { return ToBytes(windowTitle()); }

void TForm::SetCaption(const std::string& caption) { setWindowTitle(ToQString(caption)); }

void TForm::SetClientSize(int width, int height) {
  client_->setFixedSize(width, height);
  // The window takes the layout's size and cannot be resized by the user; a menu bar adds its
  // height above the client area instead of covering it.
  layout_->setSizeConstraint(QLayout::SetFixedSize);
}

QMenuBar* TForm::AddMenuBar() {
  auto* menuBar = new QMenuBar(this);
  // Keeps the bar inside the window even on a desktop with a global menu bar.
  menuBar->setNativeMenuBar(false);
  layout_->setMenuBar(menuBar);
  return menuBar;
}

TModalResult TForm::ShowModal() {
  modalResult_ = TModalResult::mrNone;
  // Qt applies a change of modality only to a hidden window, so this comes before show().
  setWindowModality(Qt::ApplicationModal);
  show();
  QEventLoop loop;
  modalLoop_ = &loop;
  // The show handler may already have set a result during show(), when there was no loop to quit;
  // entering the loop then would leave it waiting for another one.
  if (modalResult_ == TModalResult::mrNone) loop.exec(QEventLoop::DialogExec);
  // Cleared before hide(), so the hide handler sees IsModal() as false and nothing reaches the
  // local loop after it is gone.
  modalLoop_ = nullptr;
  hide();
  setWindowModality(Qt::NonModal);
  return modalResult_;
}

void TForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
  if (modalLoop_ != nullptr) modalLoop_->quit();
}

void TForm::Refresh() { RefreshThrottled(this, lastRefresh_); }

bool TForm::RefreshWouldRepaint() const { return RefreshDue(lastRefresh_); }

void TForm::showEvent(QShowEvent* event) {
  if (!event->spontaneous() && OnShow) Guarded(OnShow);
  // Tested after the handler, which may itself have moved the window, for instance to a stored
  // position.
  if (!event->spontaneous() && !TopEdgeOnAScreen()) MoveClientTo(designLeft_, designTop_);
  QWidget::showEvent(event);
}

bool TForm::TopEdgeOnAScreen() const {
  // At least 1 pixel wide, since an empty rectangle intersects nothing. With one screen at (0, 0),
  // a window 300 wide at (-100, 50) passes, while one at (0, -5) fails although its lower part is
  // visible.
  const QRect topEdge(geometry().topLeft(), QSize(std::max(width(), 1), 1));
  const QList<QScreen*> screens = QGuiApplication::screens();
  return std::any_of(screens.begin(), screens.end(),
                     [&](const QScreen* screen) { return screen->geometry().intersects(topEdge); });
}

void TForm::hideEvent(QHideEvent* event) {
  if (!event->spontaneous() && OnHide) Guarded(OnHide);
  QWidget::hideEvent(event);
}

// A modal window ends with Cancel and is hidden by ShowModal; the main
// window ends the event loop and stays shown until the application hides it
// at shutdown.
void TForm::closeEvent(QCloseEvent* event) {
  // Keeps Qt from hiding the window by itself; the branches below decide what closing means.
  event->ignore();
  if (IsModal()) {
    SetModalResult(TModalResult::mrCancel);
  } else if (OnCloseMainWindow) {
    OnCloseMainWindow();
  } else {
    hide();
  }
}

}  // namespace zwirnel
