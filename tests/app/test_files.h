#pragma once
// The files the window tests write as fixtures and read back after a save,
// as bytes.
#include <gtest/gtest.h>

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <ostream>
#include <string>

// Readable texts in the failure messages.
inline void PrintTo(const QString& Text, std::ostream* Out) { *Out << '"' << Text.toStdString() << '"'; }

// The whole content of FileName; "<missing>" when it cannot be read.
inline std::string ReadBytes(const QString& FileName) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) return "<missing>";
  return File.readAll().toStdString();
}

// Makes FileName, or replaces its content, with Bytes.
inline void WriteBytes(const QString& FileName, QByteArrayView Bytes) {
  QFile File(FileName);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  ASSERT_EQ(File.write(Bytes.data(), Bytes.size()), Bytes.size());
}
