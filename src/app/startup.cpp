#include "startup.h"

#include <QApplication>
#include <QIcon>

#include "about/maker_picture.h"
#include "about/ueber_fm.h"
#include "platform/widgets/memo/memo_accessibility.h"
#include "platform/widgets/widget_accessibility.h"
#include "results_window.h"
#include "search/huge_page_allocator.h"
#include "sources/unit2.h"
#include "unit1.h"
#include "unit3.h"

namespace zwirnel {

namespace {

void AppendToLine(TMemo* memo, int line, const std::string& text) { memo->SetLine(line, memo->Line(line) + text); }

// The icon in every size the package installs, so that a taskbar or Alt+Tab
// takes the one it shows rather than scaling one.
QIcon ApplicationIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(ApplicationIconImage(size)));
  return icon;
}

}  // namespace

// The C library's heaps grow in large steps from here on. What a screen
// reader learns of our own controls is told to Qt once, before the first
// window.
void StartUp(TApplication& application) {
  GrowHeapsInLargeSteps();
  [[maybe_unused]] static const bool accessibilityInstalled =
      (InstallWidgetAccessibility(), InstallMemoAccessibility(), true);
  QApplication::setWindowIcon(ApplicationIcon());
  application.CreateForm(Form1);
  application.CreateForm(Form2);
  application.CreateForm(FMueber);
  application.CreateForm(ResultsWindow);
  ResultsWindow->Trash = []() -> TrashSession& { return Form1->Trash(); };
  AppendToLine(Form1->Memo1, 4, kVersionText);
  AppendToLine(FMueber->Memo1, 6, kVersionText);
  Form1->SetCaption(std::string(kProductName) + " " + kVersionText);
  Form2->SetCaption(Form1->Caption());
  FMueber->SetCaption(Form1->Caption());
  ResultsWindow->SetCaption("Ergebnisse \u2013 " + Form1->Caption());
  SetMemoCaret(Form1->Memo1, Form1->Memo1->Count() + 1, 1);
}

}  // namespace zwirnel
