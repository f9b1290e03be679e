#include "app/importformat.h"

#include <QFile>
#include <QKeyEvent>
#include <QStringDecoder>

#include "app/platform.h"
#include "core/errors.h"

TfrmSpecFormat* frmSpecFormat = nullptr;

namespace {

// The combo box lists the orders in reading order, which is not the order
// of their codes.
constexpr int32_t ItemDataOrder[] = {doNE, doNEZ, doPNE, doPNEZ};

// The preview only shows the file: UTF-8 when the bytes are UTF-8, else each
// byte as one Latin-1 character, so that no file fails to show.
QString PreviewText(const QByteArray& Bytes) {
  QStringDecoder Decoder(QStringDecoder::Utf8);
  QString Text = Decoder(Bytes);
  if (Decoder.hasError()) return QString::fromLatin1(Bytes);
  return Text;
}

}  // namespace

TfrmSpecFormat::TfrmSpecFormat(QWidget* Parent) : QDialog(Parent) {
  CreateControls();
  ConnectHandlers();
}

void TfrmSpecFormat::CreateControls() {
  setWindowTitle("Specified format");
  setModal(true);
  move(417, 192);
  resize(615, 292);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setGeometry(0, 0, 615, 184);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

  Label1 = new QLabel("Data order : ", this);
  Label1->setGeometry(44, 204, 79, 16);

  cmbDataOrder = new QComboBox(this);
  cmbDataOrder->setGeometry(120, 200, 221, 21);
  cmbDataOrder->setEditable(true);
  cmbDataOrder->setInsertPolicy(QComboBox::NoInsert);
  cmbDataOrder->addItems({"N  E", "N  E  Z", "P  N  E", "P  N  E  Z"});
  cmbDataOrder->setCurrentIndex(0);

  StaticText1 = new QLabel(
      "Delimited can be space, tab or comma P-PointID N-Latitiude E-Longitude Z-Height (above ellipsoid)", this);
  StaticText1->setGeometry(351, 191, 255, 49);
  StaticText1->setWordWrap(true);

  cmdImport = new QPushButton("Import", this);
  cmdImport->setGeometry(216, 248, 90, 29);
  cmdImport->setAutoDefault(false);

  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setGeometry(316, 248, 90, 29);
  cmdCancel->setAutoDefault(false);

  setTabOrder(Memo1, cmbDataOrder);
  setTabOrder(cmbDataOrder, cmdImport);
  setTabOrder(cmdImport, cmdCancel);
}

void TfrmSpecFormat::ConnectHandlers() {
  connect(cmdImport, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdImportClick(cmdImport); }); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { RunHandler([this] { cmdCancelClick(cmdCancel); }); });
  connect(cmbDataOrder, &QComboBox::currentTextChanged, this,
          [this] { RunHandler([this] { cmbDataOrderChange(cmbDataOrder); }); });
}

void TfrmSpecFormat::LoadPreview(const QString& FileName) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) throw EFOpenError("Unable to open file \"" + FileName.toStdString() + "\"");
  Memo1->setPlainText(PreviewText(File.readAll()));
}

void TfrmSpecFormat::ShowModal() {
  const auto Hook = DialogHooks().ImportFormat;
  if (!Hook) {
    exec();
    return;
  }
  show();
  Hook(*this);
  if (isVisible()) reject();
}

void TfrmSpecFormat::cmdImportClick(QObject*) {
  Imported = true;
  accept();
}

void TfrmSpecFormat::cmdCancelClick(QObject*) {
  Imported = false;
  reject();
}

void TfrmSpecFormat::cmbDataOrderChange(QObject*) {
  // A text typed into the box that names no item keeps the last order.
  const int Item = cmbDataOrder->findText(cmbDataOrder->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (Item >= 0) DataOrder = ItemDataOrder[Item];
}

void TfrmSpecFormat::keyPressEvent(QKeyEvent* Event) {
  if (Event->matches(QKeySequence::Cancel)) {
    cmdCancel->click();
    return;
  }
  QDialog::keyPressEvent(Event);
}

void TfrmSpecFormat::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  Memo1->setGeometry(0, 0, width(), Memo1->height());
}
