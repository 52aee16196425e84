#include "unit2.h"

#include "platform/files/file_system.h"
#include "platform/files/string_list_file.h"
#include "platform/widgets/folder_browser.h"
#include "platform/widgets/push_button.h"
#include "settings/file_locations.h"
#include "settings/source_list.h"
#include "settings/window_placement.h"

namespace zwirnel {

TForm2* Form2 = nullptr;

namespace {

constexpr char kBrowserTitle[] = "Bitte w\u00E4hlen Sie eine Datenquelle.";

}  // namespace

TForm2::TForm2() : TForm("Form2", 460, 123) {
  SetClientSize(318, 225);
  GroupBox1 = new TGroupBox(" Datenquellen (Verzeichnisse ) ", Client());
  GroupBox1->setGeometry(8, 8, 305, 161);
  ListBox1 = new TListBox(GroupBox1);
  ListBox1->setGeometry(8, 16, 257, 129);
  ListBox1->SetRowHeight(13);
  ListBox1->OnKeyDown = [this](int key) { ListBox1KeyDown(key); };
  GroupBox1->Labels(ListBox1);
  Button1 = AddButton(GroupBox1, "+", {272, 48, 25, 25}, [this] { Button1Click(); });
  Button3 = AddButton(GroupBox1, "-", {272, 80, 25, 25}, [this] { Button3Click(); });
  Button1->setAccessibleName(QString::fromUtf8("Ordner hinzuf\u00FCgen"));
  Button3->setAccessibleName("Ordner entfernen");
  Button4 = AddButton(Client(), "Speichern", {232, 176, 75, 25}, [this] { Button4Click(); });
  Button5 = AddButton(Client(), "Abbrechen", {152, 176, 75, 25}, [this] { Button5Click(); });
  // Each call places its second widget after its first, so the pairs are chained from front to
  // back.
  setTabOrder(ListBox1, Button1);
  setTabOrder(Button1, Button3);
  setTabOrder(Button3, Button4);
  setTabOrder(Button4, Button5);
  StatusBar1 = new TStatusBar(Client(), {});
  StatusBar1->setGeometry(0, 225 - TStatusBar::kHeight, 318, TStatusBar::kHeight);
  OnShow = [this] { FormShow(); };
  OnHide = [this] { FormHide(); };
}

void TForm2::Button5Click() { SetModalResult(TModalResult::mrCancel); }

// Sets the result only; the writing is done by Speichern.
void TForm2::Button4Click() { SetModalResult(TModalResult::mrOk); }

void TForm2::Laden() {
  const std::string path = SourceListFileName();
  ListBox1->Clear();
  for (const std::string& entry : LoadSourceList(path)) ListBox1->Add(entry);
}

void TForm2::Speichern() {
  const std::string path = SourceListFileName();
  // The file may lie in the user's configuration folder, which need not exist yet.
  CreateFoldersFor(path);
  SaveStringListFile(path, ListBox1->Items());
}

// An entry equal to the new folder is taken out and the folder appended, so
// choosing a listed folder moves it to the end. Paths compare by their exact
// bytes, so after the pass no entry can equal the folder. The browser opens
// where a folder was chosen last, else where the user keeps things (not in
// /usr/bin for the installed program).
void TForm2::Button1Click() {
  std::string folder = lastChosen_.empty() ? FolderBrowserStartFor(ExecutablePath()) : lastChosen_;
  if (!SelectDirectory(kBrowserTitle, "", folder)) return;
  lastChosen_ = folder;
  if (folder.empty() || folder.back() != '/') folder += '/';
  if (RemoveEntriesInside(folder)) ListBox1->Add(folder);
}

bool TForm2::RemoveEntriesInside(const std::string& folder) {
  for (int index = 0; index < ListBox1->Count();) {
    const std::string entry = ListBox1->Item(index);
    // An equal entry would pass both tests; asked first, this one removes it so that the folder
    // can be appended again.
    if (entry.starts_with(folder)) {
      ListBox1->Delete(index);
      index = 0;
    } else if (folder.starts_with(entry)) {
      // Entries deleted before this stay deleted: with /a/b/c/ and /a/ listed, adding /a/b/ drops
      // the first, which /a/ still covers.
      return false;
    } else {
      ++index;
    }
  }
  return true;
}

void TForm2::ListBox1KeyDown(int key) {
  // Goes through the button, so that key and mouse share Button3Click and a disabled button
  // ignores both.
  if (key == Qt::Key_Delete) Button3->click();
}

void TForm2::Button3Click() {
  const int selected = ListBox1->ItemIndex();
  if (selected >= 0) ListBox1->Delete(selected);
}

void TForm2::FormHide() { SaveWindowPos(*this); }

void TForm2::FormShow() { RestoreWindowPos(*this); }

}  // namespace zwirnel
