#pragma once
// A file system of 64 KB of its own (a tmpfs; mounting one needs root), for
// the full-disk cases of the tests that write files.
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <sys/mount.h>

class TSmallDisk {
public:
  TSmallDisk() {
    Path = Dir.path();
    Mounted = ::mount("tmpfs", QFile::encodeName(Path).constData(), "tmpfs", 0, "size=64k") == 0;
  }
  ~TSmallDisk() {
    if (Mounted) ::umount2(QFile::encodeName(Path).constData(), MNT_DETACH);
  }
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;
  // Fills what is left with a file of its own.
  void Fill() const {
    QFile Filler(Path + "/filler");
    if (!Filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray Block(4096, 'f');
    while (Filler.write(Block) == Block.size()) {
    }
  }
  QTemporaryDir Dir;
  QString Path;
  bool Mounted = false;
};
