#include "unit1.h"

#include <QMenuBar>

#include "about/maker.h"
#include "about/ueber_fm.h"
#include "platform/widgets/error_display.h"
#include "search/search_run.h"
#include "sources/unit2.h"
#include "stage/file_locations.h"
#include "stage/source_list.h"
#include "stage/window_placement.h"

namespace zwirnel {

TForm1* Form1 = nullptr;

namespace {

constexpr int kClientWidth = 418;
constexpr int kClientHeight = 319;

// The log's lines at start-up; start-up appends the version to line 4.
const std::vector<std::string> kBanner{
    "",
    "  Zwirnelsuche",
    "   --- Suche Dateien mit gleichem Dateinamen",
    "",
    "   Zwirnel V",
    std::string("   ") + maker::kCopyright,
    "",
};

QAction* AddCommand(QMenu* menu, const char* caption, std::function<void()> handler) {
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  QObject::connect(action, &QAction::triggered, [handler] { Guarded(handler); });
  return action;
}

}  // namespace

TForm1::TForm1() : TForm("Form1", 192, 114) {
  SetClientSize(kClientWidth, kClientHeight);
  BuildMenu();

  Memo1 = new TMemo(Client());
  Memo1->setGeometry(8, 8, 401, 289);
  Memo1->SetLines(kBanner);

  StatusBar1 = new TStatusBar(Client(), {230, 80, 80, 40});
  StatusBar1->setGeometry(0, kClientHeight - TStatusBar::kHeight, kClientWidth, TStatusBar::kHeight);
  StatusBar1->SetPanelText(3, " /");

  OnShow = [this] { FormShow(); };
  OnHide = [this] { FormHide(); };
}

void TForm1::BuildMenu() {
  MainMenu1 = AddMenuBar();
  QMenu* datei = MainMenu1->addMenu(QString::fromUtf8("Datei"));
  Datei1 = datei->menuAction();
  Beenden1 = AddCommand(datei, "Beenden", [this] { Beenden1Click(); });
  QMenu* zwirnel = MainMenu1->addMenu(QString::fromUtf8("Zwirnel"));
  Zwirnel1 = zwirnel->menuAction();
  Quellen1 = AddCommand(zwirnel, "Datenquellen", [this] { Quellen1Click(); });
  Suchen1 = AddCommand(zwirnel, "Suchen", [this] { Suchen1Click(); });
  QMenu* help = MainMenu1->addMenu(QString::fromUtf8("?"));
  N1 = help->menuAction();
  ber1 = AddCommand(help, "\u00FCber", [this] { ber1Click(); });
}

void TForm1::Beenden1Click() { close(); }

void TForm1::Quellen1Click() {
  Form2->Laden();
  if (Form2->ShowModal() == TModalResult::mrOk) Form2->Speichern();
}

void TForm1::Suchen1Click() {
  RunSearch(*this, Counters, [] { return LoadSourceList(SourceListFileName()); });
}

void TForm1::ber1Click() { FMueber->ShowModal(); }

void TForm1::FormShow() { RestoreWindowPos(*this); }

void TForm1::FormHide() { SaveWindowPos(*this); }

void TForm1::AppendLog(std::string_view line) { Memo1->Add(line); }

void TForm1::SetStatus(int field, std::string_view text) { StatusBar1->SetPanelText(field, text); }

// Repainting the window repaints the status bar with it, so one repaint
// brings both up to date.
void TForm1::Refresh() {
  Memo1->FlushIfDue();
  TForm::Refresh();
}

}  // namespace zwirnel
