#pragma once

#include <QAction>

#include "platform/widgets/form.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/status_bar.h"
#include "search/search_counters.h"
#include "search/search_view.h"

namespace zwirnel {

// The main window: the log, four status fields and the menu. A search runs
// inside its menu handler and reports to the window through SearchView.
class TForm1 : public TForm, public SearchView {
 public:
  TForm1();

  TMemo* Memo1;
  QMenuBar* MainMenu1;
  QAction* Datei1;
  QAction* Beenden1;
  QAction* Zwirnel1;
  QAction* Quellen1;
  QAction* Suchen1;
  QAction* N1;
  QAction* ber1;
  TStatusBar* StatusBar1;
  SearchCounters Counters;

  void Beenden1Click();
  void Quellen1Click();
  void Suchen1Click();
  void ber1Click();
  void FormShow();
  void FormHide();

  void AppendLog(std::string_view line) override;
  void SetStatus(int field, std::string_view text) override;
  void Refresh() override;

 private:
  void BuildMenu();
};

extern TForm1* Form1;

}  // namespace zwirnel
