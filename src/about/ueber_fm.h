#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "link_label.h"
#include "platform/widgets/form.h"
#include "platform/widgets/memo/memo.h"
#include "platform/widgets/status_bar.h"

namespace zwirnel {

// The About window: the maker's picture and address, the program's name and
// version, a notice on its use, a link to the maker's home page.
class TFMueber : public TForm {
 public:
  TFMueber();

  QFrame* Panel1;
  TStatusBar* StatusBar1;
  QLabel* Image1;
  QPushButton* Button1;
  TMemo* Memo1;
  TLinkLabel* Label1;

  void Button1Click();
  void Label1Click();
  void FormResize();
  void FormShow();
  void FormHide();

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

extern TFMueber* FMueber;

}  // namespace zwirnel
