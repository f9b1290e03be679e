/*
 * Builds the fixed 447 by 96 frameless splash window that stays on top: a raised panel filling it
 * holds the application title in bold blue, a green loading text below it and the 64-pixel
 * application icon on the left. Every child sits at a fixed pixel rectangle, and the window is
 * then centred on the primary screen's available area.
 */
#include "app/splash.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/glyphs.h"
#include "app/platform.h"

// Starts null, so any code that writes to the splash must test it before use.
TfrmSplash* frmSplash = nullptr;

// The font size is set in pixels so the text fits the fixed rectangle the caller gives; the colour
// goes in the WindowText role, which a label draws its text with.
static QLabel* StaticText(QWidget* Parent, const QRect& Place, const QString& Text, int PixelSize,
                          bool Bold, const QColor& Colour) {
  auto* Label = new QLabel(Text, Parent);
  Label->setGeometry(Place);
  Label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QFont Font(QStringLiteral("Arial"));
  Font.setPixelSize(PixelSize);
  Font.setBold(Bold);
  Label->setFont(Font);
  QPalette Colours = Label->palette();
  Colours.setColor(QPalette::WindowText, Colour);
  Label->setPalette(Colours);
  return Label;
}

TfrmSplash::TfrmSplash(QWidget* Parent)
    : QWidget(Parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Splash"));
  // Must match the panel's geometry below, or the raised frame would not cover the window.
  setFixedSize(447, 96);
  Panel1 = new QFrame(this);
  Panel1->setGeometry(0, 0, 447, 96);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  StaticText1 = StaticText(Panel1, QRect(72, 13, 366, 39), ApplicationTitle, 24, true, Qt::blue);
  StaticText2 = StaticText(Panel1, QRect(88, 56, 304, 24), QStringLiteral("Loading Application..."),
                           15, false, QColor(0, 128, 0));
  Image1 = new QLabel(Panel1);
  Image1->setGeometry(12, 13, 71, 67);
  Image1->setPixmap(AppIconPixmap(64));
  // No main window exists yet to centre on: centre on the screen.
  if (const QScreen* Screen = QGuiApplication::primaryScreen())
    move(Screen->availableGeometry().center() - rect().center());
}
