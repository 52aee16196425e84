#include "startup.h"

#include <QApplication>

#include "about/maker_picture.h"
#include "about/ueber_fm.h"
#include "sources/unit2.h"
#include "unit1.h"
#include "unit3.h"

namespace zwirnel {

namespace {

void AppendToLine(TMemo* memo, int line, const std::string& text) { memo->SetLine(line, memo->Line(line) + text); }

}  // namespace

void StartUp(TApplication& application) {
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(ApplicationIconImage(32))));
  application.CreateForm(Form1);
  application.CreateForm(Form2);
  application.CreateForm(FMueber);
  AppendToLine(Form1->Memo1, 4, kVersionText);
  AppendToLine(FMueber->Memo1, 6, kVersionText);
  Form1->SetCaption(std::string(kProductName) + " " + kVersionText);
  Form2->SetCaption(Form1->Caption());
  FMueber->SetCaption(Form1->Caption());
  SetMemoCaret(Form1->Memo1, Form1->Memo1->Count() + 1, 1);
}

}  // namespace zwirnel
