#pragma once
// The user at Qt's own file dialog and at the question it asks: the real
// dialog, found once it is open, answered with the keyboard and the mouse.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tests/app/test_scope.h"

// Plays the user on the next file dialog that opens modally, while the test
// runs.
inline void WhenAFileDialogOpens(std::function<void(QFileDialog&)> Play) {
  auto* Poll = new QTimer(&TestScope());
  QObject::connect(Poll, &QTimer::timeout, [Poll, Play] {
    auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!Dialog || !Dialog->isVisible()) return;
    Poll->stop();
    Poll->deleteLater();
    // The dialog has the keyboard, as on a screen: the name edit's typing
    // then selects only the file it names.
    Dialog->activateWindow();
    QApplication::setActiveWindow(Dialog);
    Play(*Dialog);
  });
  Poll->start(10);
}

inline QComboBox* FilterList(QFileDialog& Dialog) {
  return Dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
}
inline QLineEdit* NameEdit(QFileDialog& Dialog) { return Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

// Chooses filter Index (from 0) with the arrow keys, as in the list.
inline void ChooseFilter(QFileDialog& Dialog, int Index) {
  QComboBox* Filters = FilterList(Dialog);
  ASSERT_NE(Filters, nullptr);
  Filters->setFocus();
  while (Filters->currentIndex() < Index) QTest::keyClick(Filters, Qt::Key_Down);
  while (Filters->currentIndex() > Index) QTest::keyClick(Filters, Qt::Key_Up);
}

// Types Text into the dialog's name edit as a user would, over what it
// held, closing the completion list that typing opens.
inline void TypeIntoNameEdit(QFileDialog& Dialog, const QString& Text) {
  QLineEdit* Edit = NameEdit(Dialog);
  ASSERT_NE(Edit, nullptr);
  Edit->setFocus();
  Edit->selectAll();
  QTest::keyClicks(Edit, Text);
  if (Edit->completer() && Edit->completer()->popup()->isVisible())
    QTest::keyClick(Edit->completer()->popup(), Qt::Key_Escape);
}

// Goes to the folder of Path by typing it and pressing Return, then types
// the file's name and clicks Open or Save.
inline void TypePathAndAccept(QFileDialog& Dialog, const QString& Path) {
  const QFileInfo File(Path);
  TypeIntoNameEdit(Dialog, File.absolutePath());
  QTest::keyClick(NameEdit(Dialog), Qt::Key_Return);
  TypeIntoNameEdit(Dialog, File.fileName());
  auto* Buttons = Dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  ASSERT_NE(Buttons, nullptr);
  QPushButton* Accept = Buttons->button(Dialog.acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                     : QDialogButtonBox::Open);
  ASSERT_NE(Accept, nullptr);
  QTest::mouseClick(Accept, Qt::LeftButton);
}

// Answers the question a dialog asks (a message box) with Button once it
// shows, and keeps its text in *Text where given; Tries more looks for it,
// 20 ms apart, while another modal window is up. The looking ends with
// Scope (the asking dialog, or a round of the test).
inline void AnswerQuestion(const QObject& Scope, QMessageBox::StandardButton Button, QString* Text, int Tries) {
  QWidget* Modal = QApplication::activeModalWidget();
  if (auto* Question = qobject_cast<QMessageBox*>(Modal)) {
    if (Text) *Text = Question->text();
    Question->button(Button)->click();
  } else if (Modal && Tries > 0) {
    QTimer::singleShot(20, &Scope, [&Scope, Button, Text, Tries] { AnswerQuestion(Scope, Button, Text, Tries - 1); });
  }
}
