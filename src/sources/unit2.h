#pragma once

#include <QPushButton>

#include "platform/widgets/form.h"
#include "platform/widgets/group_box.h"
#include "platform/widgets/list_box.h"
#include "platform/widgets/status_bar.h"

namespace zwirnel {

// The sources dialog: edits the list of source directories. It is filled
// from the source list file before it is shown and written back only when
// it ends with "Speichern".
class TForm2 : public TForm {
 public:
  TForm2();

  TGroupBox* GroupBox1;
  TListBox* ListBox1;
  QPushButton* Button1;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* Button5;
  TStatusBar* StatusBar1;

  void Button5Click();
  void Button4Click();
  void Laden();
  void Speichern();
  void Button1Click();
  void ListBox1KeyDown(int key);
  void Button3Click();
  void FormHide();
  void FormShow();

 private:
  // Takes out every entry inside folder or equal to it; false, with the
  // pass stopped, when folder lies inside an entry.
  bool RemoveEntriesInside(const std::string& folder);

  // The folder chosen last in the folder browser, where it opens next.
  std::string lastChosen_;
};

extern TForm2* Form2;

}  // namespace zwirnel
