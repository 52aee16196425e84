#include "platform/widgets/widget_accessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QListWidget>

#include "platform/widgets/form.h"
#include "platform/widgets/group_box.h"
#include "platform/widgets/status_bar.h"

namespace zwirnel {
namespace {

QAccessibleInterface* Accessible(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

// What a screen reader is told of the controls we draw ourselves: their
// role, and a name that says what they show.
TEST(WidgetAccessibility, RolesAndNamesOfTheControlsWeDraw) {
  TForm main("Haupt", 10, 10);
  TForm dialog("Dialog", 20, 20);
  dialog.setWindowFlags((dialog.windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
  dialog.SetCaption("Datenquellen");
  auto* box = new TGroupBox(" Datenquellen (Verzeichnisse ) ", &main);
  auto* bar = new TStatusBar(&main, {100, 100, 100});
  bar->SetPanelText(0, " Fertig.");
  bar->SetPanelText(2, "12");

  ASSERT_NE(Accessible(&main), nullptr);
  EXPECT_EQ(Accessible(&main)->role(), QAccessible::Window);
  EXPECT_EQ(Accessible(&dialog)->role(), QAccessible::Dialog);
  EXPECT_EQ(Accessible(&dialog)->text(QAccessible::Name), "Datenquellen");
  EXPECT_EQ(Accessible(box)->role(), QAccessible::Grouping);
  EXPECT_EQ(Accessible(box)->text(QAccessible::Name), "Datenquellen (Verzeichnisse )");
  EXPECT_EQ(Accessible(bar)->role(), QAccessible::StatusBar);
  EXPECT_EQ(Accessible(bar)->text(QAccessible::Name), "Fertig., 12");
  bar->SetPanelText(0, "Hinzu: datei.txt");
  EXPECT_EQ(Accessible(bar)->text(QAccessible::Name), "Hinzu: datei.txt, 12");
  auto* emptyStrip = new TStatusBar(&dialog, {});
  main.show();
  dialog.show();
  EXPECT_FALSE(Accessible(bar)->state().invisible);
  EXPECT_TRUE(Accessible(emptyStrip)->state().invisible) << "an empty strip is passed over";
}

// With names, the panels are read with what they count, numbers grouped,
// and a panel without a name (a spinner) is not read.
TEST(WidgetAccessibility, StatusBarPanelsAreReadByTheirNames) {
  TForm main("Haupt", 10, 10);
  auto* bar = new TStatusBar(&main, {100, 50, 50, 20});
  bar->SetPanelNames({"", "Verzeichnisse", "Dateien", std::nullopt});
  bar->SetPanelText(0, " Hinzu: a.dat");
  bar->SetPanelText(1, "606");
  bar->SetPanelText(2, "302328");
  bar->SetPanelText(3, "|");
  EXPECT_EQ(Accessible(bar)->text(QAccessible::Name), "Hinzu: a.dat, Verzeichnisse: 606, Dateien: 302.328");
  bar->SetPanelText(1, "");
  bar->SetPanelText(2, "");
  bar->SetPanelText(0, " Fertig.");
  EXPECT_EQ(Accessible(bar)->text(QAccessible::Name), "Fertig.");
}

// A group box that labels the list in it names the list by its caption and
// says it labels it.
TEST(WidgetAccessibility, GroupBoxLabelsTheListInIt) {
  TForm dialog("Dialog", 20, 20);
  auto* box = new TGroupBox(" Datenquellen (Verzeichnisse ) ", &dialog);
  auto* list = new QListWidget(box);
  box->Labels(list);
  EXPECT_EQ(Accessible(list)->text(QAccessible::Name), "Datenquellen (Verzeichnisse )");
  const auto related = Accessible(box)->relations(QAccessible::Labelled);
  ASSERT_EQ(related.size(), 1);
  EXPECT_EQ(related.front().first->object(), list);
}

}  // namespace
}  // namespace zwirnel
