#include "app/filewriter.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

EFileWriteError::EFileWriteError(int Error, bool Creating)
    : EInOutError(std::strerror(Error)), Creating(Creating) {}

namespace {

[[noreturn]] void ThrowCreateError(int Error) { throw EFileWriteError(Error, true); }
[[noreturn]] void ThrowWriteError(int Error) { throw EFileWriteError(Error, false); }

}  // namespace

void TOutputFile::Write(std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Written = ::write(Descriptor(), Bytes.data(), Bytes.size());
    if (Written < 0) {
      if (errno == EINTR) continue;
      ThrowWriteError(errno);
    }
    Bytes.remove_prefix(static_cast<std::size_t>(Written));
  }
}

void TOutputFile::Reserve(std::uint64_t Size) {
  if (Size == 0) return;  // nothing to take, and an empty range is no valid request
  struct stat Old;
  if (::fstat(Descriptor(), &Old) != 0) ThrowWriteError(errno);
  int Error;
  do {
    Error = ::posix_fallocate(Descriptor(), 0, static_cast<off_t>(Size));
  } while (Error == EINTR);
  if (Error == 0) return;
  // A reservation that failed part way may have grown the file: its old size
  // comes back. The user is told why the reservation failed.
  static_cast<void>(::ftruncate(Descriptor(), Old.st_size));
  ThrowWriteError(Error);
}

void TOutputFile::CutHere() {
  const off_t End = ::lseek(Descriptor(), 0, SEEK_CUR);
  if (End < 0 || ::ftruncate(Descriptor(), End) != 0) ThrowWriteError(errno);
}

void TOutputFile::Close() {
  if (::fsync(Descriptor()) != 0 && errno != EINVAL) ThrowWriteError(errno);
  if (::close(FFile.Release()) != 0) ThrowWriteError(errno);
}

namespace {

using TWriteContent = std::function<void(TOutputFile&)>;

// The errors with which a folder refuses a new file.
bool IsRefusedByFolder(int Error) { return Error == EACCES || Error == EPERM || Error == EROFS; }

// The permissions of the new file: the old file's, or those of a new file
// under the process's file-creation mask.
mode_t NewFileMode(bool Exists, const struct stat& Existing) {
  if (Exists) return Existing.st_mode & 07777;
  const mode_t Mask = ::umask(0);
  ::umask(Mask);
  return 0666 & ~Mask;
}

// Writes over the existing file itself, open for writing: only for a file
// in a folder where no new file can be made.
void WriteInPlace(TOutputFile& File, std::uint64_t Size, const TWriteContent& Write) {
  File.Reserve(Size);
  Write(File);
  File.CutHere();
  File.Close();
}

}  // namespace

void WriteFileSafely(const QString& FileName, std::uint64_t Size, const TWriteContent& Write) {
  const QFileInfo Info(FileName);
  const QString TargetPath = Info.exists() ? Info.canonicalFilePath() : Info.absoluteFilePath();
  const std::string Target = QFile::encodeName(TargetPath).toStdString();
  const std::string Folder = QFile::encodeName(QFileInfo(TargetPath).absolutePath()).toStdString();
  struct stat Existing;
  const bool Exists = ::stat(Target.c_str(), &Existing) == 0;
  // Only a file the user may write is replaced. Opening it for writing, which
  // changes nothing yet, asks the system; a pipe without a reader refuses at
  // once instead of holding the program.
  TOutputFile Old(Exists ? ::open(Target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC) : -1);
  if (Exists && Old.Descriptor() < 0) ThrowCreateError(errno);

  std::string Temporary = Folder + "/.ondavis-save-XXXXXX";
  TOutputFile File(::mkostemp(Temporary.data(), O_CLOEXEC));
  if (File.Descriptor() < 0) {
    const int Error = errno;
    if (Exists && IsRefusedByFolder(Error)) return WriteInPlace(Old, Size, Write);
    ThrowCreateError(Error);
  }
  try {
    if (::fchmod(File.Descriptor(), NewFileMode(Exists, Existing)) != 0) ThrowCreateError(errno);
    Write(File);
    File.Close();
    if (::rename(Temporary.c_str(), Target.c_str()) != 0) ThrowWriteError(errno);
  } catch (...) {
    ::unlink(Temporary.c_str());
    throw;
  }
}
