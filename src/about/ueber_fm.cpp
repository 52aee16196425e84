/*
 * Builds the About window at set pixel positions and wires its few reactions: the button closes
 * it, the link opens the maker's home page. The constructor creates the controls and fills them
 * from the maker's constants and MakerPicture(), then hooks up showing and hiding. The window's
 * place is restored on showing and saved on hiding. A resize event runs FormResize, which asks for
 * a size of its own.
 */
#include "ueber_fm.h"

#include "maker_picture.h"
#include "platform/widgets/error_display.h"
#include "platform/widgets/open_address.h"
#include "platform/widgets/push_button.h"
#include "product/maker.h"
#include "settings/window_placement.h"

namespace zwirnel {

// Starts null, and the constructor does not set it: the code that creates the window has to.
TFMueber* FMueber = nullptr;

namespace {

// The client area that just encloses the controls: the panel reaches down to
// the status bar, and the memo and the button to the right edge.
constexpr int kClientWidth = 696;
constexpr int kClientHeight = 289;
constexpr int kRequestedHeight = 330;
constexpr int kRequestedWidth = 700;
// The picture is 260 rows high and aligned to the top, so its last five rows are cut off.
constexpr int kPictureRowsShown = 255;

// The address lines are taken one by one, so a fifth added to the constant would not appear here.
std::vector<std::string> AboutText() {
  return {
      maker::kCompanyName,
      maker::kAddressLines[0],
      maker::kAddressLines[1],
      maker::kAddressLines[2],
      maker::kAddressLines[3],
      "",
      "Zwirnel V",
      "",
      "Wie immer programmiert nach bestem Gewissen - ",
      "doch  die Benutzung dieses Tools geschieht auf eigene Gefahr ",
      "hin.",
      "",
      "Hilfe, Fragen und weitere Werkzeuge finden Sie",
      std::string("in der ") + maker::kCommunityName + " ",
      std::string(maker::kCommunityAddress) + " ",
  };
}

// The link starts at row 241 of the panel, over the picture, which reaches down to 262; its filled
// background keeps the picture from showing through the text. It has to be made after Image1 to
// lie above it, and sized after its font is set.
TLinkLabel* MakeLink(QWidget* parent) {
  auto* link = new TLinkLabel(QString::fromUtf8(maker::kHomePage), parent);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(13);
  font.setBold(true);
  link->setFont(font);
  link->setAutoFillBackground(true);
  QPalette colors = link->palette();
  colors.setColor(QPalette::Window, colors.color(QPalette::Light));
  colors.setColor(QPalette::WindowText, colors.color(QPalette::Highlight));
  link->setPalette(colors);
  link->move(93, 241);
  link->adjustSize();
  return link;
}

}  // namespace

TFMueber::TFMueber() : TForm("FMueber", 208, 254) {
  SetClientSize(kClientWidth, kClientHeight);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);

  Panel1 = new QFrame(Client());
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setGeometry(8, 0, 324, 270);
  Image1 = new QLabel(Panel1);
  Image1->setGeometry(7, 7, 310, kPictureRowsShown);
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->setPixmap(QPixmap::fromImage(MakerPicture()));
  Image1->setAccessibleName(QString::fromUtf8("Bild: ") + QString::fromUtf8(maker::kCompanyName));
  Panel1->setAccessibleName(QString::fromUtf8(maker::kCompanyName));
  Label1 = MakeLink(Panel1);
  Label1->OnClick = [this] { Label1Click(); };

  StatusBar1 = new TStatusBar(Client(), {});
  StatusBar1->setGeometry(0, kClientHeight - TStatusBar::kHeight, kClientWidth, TStatusBar::kHeight);

  Button1 = AddButton(Client(), "Schlie\u00DFen", {608, 240, 75, 25}, [this] { Button1Click(); });

  Memo1 = new TMemo(Client());
  Memo1->setGeometry(347, 9, 337, 224);
  Memo1->SetLines(AboutText());
  Memo1->setAccessibleName(QString::fromUtf8("\u00DCber Zwirnel"));
  setTabOrder(Button1, Memo1);
  setTabOrder(Memo1, Label1);
  Button1->setFocus();

  OnShow = [this] { FormShow(); };
  OnHide = [this] { FormHide(); };
}

void TFMueber::Button1Click() { close(); }

void TFMueber::Label1Click() { OpenAddress(maker::kHomePage); }

// Asks for the designed height and width; the window's fixed size, which
// encloses its controls, answers every request with the size it has.
void TFMueber::FormResize() {
  resize(width(), kRequestedHeight);
  resize(kRequestedWidth, height());
}

void TFMueber::FormShow() { RestoreWindowPos(*this); }

void TFMueber::FormHide() { SaveWindowPos(*this); }

void TFMueber::resizeEvent(QResizeEvent* event) {
  TForm::resizeEvent(event);
  // This calls resize() from inside a resize event; as the window's size is fixed, nothing changes
  // and no further event follows.
  Guarded([this] { FormResize(); });
}

}  // namespace zwirnel
