// The import-format dialog on its own: its set-up, the data-order mapping,
// the preview and how each way of leaving it sets Imported.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/importformat.h"
#include "app/platform.h"
#include "core/errors.h"

namespace {

class ImportFormatDialog : public ::testing::Test {
protected:
  void TearDown() override { ResetDialogHooks(); }
  TfrmSpecFormat Dialog;
};

// Runs the dialog with Play acting as the user on it.
void RunWith(TfrmSpecFormat& Dialog, std::function<void(TfrmSpecFormat&)> Play) {
  DialogHooks().ImportFormat = [Play](QDialog& Shown) { Play(static_cast<TfrmSpecFormat&>(Shown)); };
  Dialog.ShowModal();
  EXPECT_FALSE(Dialog.isVisible());
}

TEST_F(ImportFormatDialog, StartsWithTheFirstOrderAndNoImport) {
  EXPECT_EQ(Dialog.windowTitle(), "Specified format");
  EXPECT_EQ(Dialog.size(), QSize(615, 292));
  EXPECT_FALSE(Dialog.Imported);
  EXPECT_EQ(Dialog.DataOrder, doNE);
  ASSERT_EQ(Dialog.cmbDataOrder->count(), 4);
  EXPECT_EQ(Dialog.cmbDataOrder->itemText(0), "N  E");
  EXPECT_EQ(Dialog.cmbDataOrder->itemText(3), "P  N  E  Z");
  EXPECT_EQ(Dialog.cmbDataOrder->currentIndex(), 0);
  EXPECT_TRUE(Dialog.cmbDataOrder->isEditable());
}

TEST_F(ImportFormatDialog, ItemsMapToTheirDataOrderCodes) {
  const int32_t Expected[] = {doNE, doNEZ, doPNE, doPNEZ};
  for (int Item : {3, 1, 0, 2}) {
    Dialog.cmbDataOrder->setCurrentIndex(Item);
    EXPECT_EQ(Dialog.DataOrder, Expected[Item]) << Item;
  }
  EXPECT_EQ(Dialog.DataOrder, doPNE);
}

TEST_F(ImportFormatDialog, ATypedTextThatNamesNoItemKeepsTheOrder) {
  Dialog.show();
  Dialog.cmbDataOrder->setCurrentIndex(3);
  Dialog.cmbDataOrder->lineEdit()->clear();
  QTest::keyClicks(Dialog.cmbDataOrder->lineEdit(), "P N");
  EXPECT_EQ(Dialog.DataOrder, doPNEZ);
  Dialog.cmbDataOrder->lineEdit()->setText("N  E  Z");
  EXPECT_EQ(Dialog.DataOrder, doNEZ);
}

TEST_F(ImportFormatDialog, PreviewShowsTheWholeFileAndFailsOnAMissingOne) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("points.txt");
  QFile File(Name);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write("A1,13.75,100.5\r\nBangk\xC3\xB6k 1 2\r\nPa\xEF 3 4\r\n");
  File.close();
  Dialog.LoadPreview(Name);
  EXPECT_EQ(Dialog.Memo1->Text(), QString::fromLatin1("A1,13.75,100.5\r\nBangk\xC3\xB6k 1 2\r\nPa\xEF 3 4\r\n"));

  File.remove();
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write("Bangk\xC3\xB6k 1 2\n");
  File.close();
  Dialog.LoadPreview(Name);
  EXPECT_EQ(Dialog.Memo1->Text(), QString::fromUtf8("Bangk\xC3\xB6k 1 2\n"));

  EXPECT_THROW(Dialog.LoadPreview(Dir.filePath("missing.txt")), EFOpenError);
  EXPECT_EQ(Dialog.Memo1->Text(), QString::fromUtf8("Bangk\xC3\xB6k 1 2\n"));
}

TEST_F(ImportFormatDialog, ImportCancelEscAndTheCloseBoxSetImported) {
  // Closing before any button click means cancel.
  RunWith(Dialog, [](TfrmSpecFormat& D) { D.close(); });
  EXPECT_FALSE(Dialog.Imported);

  RunWith(Dialog, [](TfrmSpecFormat& D) {
    D.cmbDataOrder->setCurrentIndex(2);
    QTest::mouseClick(D.cmdImport, Qt::LeftButton);
  });
  EXPECT_TRUE(Dialog.Imported);
  EXPECT_EQ(Dialog.DataOrder, doPNE);

  // After an Import the close box leaves Imported as it was.
  RunWith(Dialog, [](TfrmSpecFormat& D) { D.close(); });
  EXPECT_TRUE(Dialog.Imported);

  RunWith(Dialog, [](TfrmSpecFormat& D) { QTest::keyClick(&D, Qt::Key_Escape); });
  EXPECT_FALSE(Dialog.Imported);

  RunWith(Dialog, [](TfrmSpecFormat& D) { QTest::mouseClick(D.cmdImport, Qt::LeftButton); });
  RunWith(Dialog, [](TfrmSpecFormat& D) { QTest::mouseClick(D.cmdCancel, Qt::LeftButton); });
  EXPECT_FALSE(Dialog.Imported);
  EXPECT_EQ(Dialog.DataOrder, doPNE);  // the dialog keeps its choice between runs
}

}  // namespace
