#pragma once
// A file system of its own (mounting one needs root): by default a tmpfs of
// 64 KB, for the full-disk cases of the tests that write files; or another
// type, such as a ramfs (no size limit, no fallocate), or other options,
// such as a limit on the number of files.
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <sys/mount.h>

class TSmallDisk {
public:
  explicit TSmallDisk(const char* Type = "tmpfs", const char* Options = "size=64k") {
    Path = Dir.path();
    Mounted = ::mount(Type, QFile::encodeName(Path).constData(), Type, 0, Options) == 0;
  }
  ~TSmallDisk() {
    if (Mounted) ::umount2(QFile::encodeName(Path).constData(), MNT_DETACH);
  }
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;
  // Fills what is left with a file of its own (a disk with a size limit).
  void Fill() const {
    QFile Filler(Path + "/filler");
    if (!Filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray Block(4096, 'f');
    while (Filler.write(Block) == Block.size()) {
    }
  }
  // Makes empty files until the disk has no free file left (a disk with a
  // limit on the number of files).
  void UseUpFiles() const {
    for (int k = 0; QFile(Path + "/file" + QString::number(k)).open(QIODevice::WriteOnly); ++k) {
    }
  }
  QTemporaryDir Dir;
  QString Path;
  bool Mounted = false;
};
