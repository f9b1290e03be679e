#pragma once
// The splash window: shown while the models load at start-up, with the
// program's name and a progress text; the main window's show handler
// destroys it once the start-up work is done.
#include <QFrame>
#include <QLabel>
#include <QWidget>

class TfrmSplash : public QWidget {
public:
  explicit TfrmSplash(QWidget* Parent = nullptr);

  QFrame* Panel1;
  QLabel* StaticText1;
  QLabel* StaticText2;  // the progress text
  QLabel* Image1;
};

// The splash window while it exists; null once the main window has removed it.
extern TfrmSplash* frmSplash;
