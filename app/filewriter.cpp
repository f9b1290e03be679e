#include "app/filewriter.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

EFileWriteError::EFileWriteError(int Error, bool Creating)
    : EInOutError(std::strerror(Error)), Creating(Creating) {}

namespace {

[[noreturn]] void ThrowCreateError(int Error) { throw EFileWriteError(Error, true); }
[[noreturn]] void ThrowWriteError(int Error) { throw EFileWriteError(Error, false); }

// Call's result, the call made again while a signal interrupts it.
template <class TCall>
auto Uninterrupted(TCall Call) {
  decltype(Call()) Result;
  while ((Result = Call()) < 0 && errno == EINTR) {
  }
  return Result;
}

// Takes the disk blocks of the first Size bytes of a file whose old content
// is Old; 0, or the system's error. A file system without fallocate gets a
// byte written into each block beyond the old end instead (the C library's
// emulation of posix_fallocate does so too, but reads every block first,
// which a file open only for writing refuses); the old content has its
// blocks already.
int Allocate(int Descriptor, const struct stat& Old, std::uint64_t Size) {
  const auto End = static_cast<off_t>(Size);
  if (Uninterrupted([&] { return ::fallocate(Descriptor, 0, 0, End); }) == 0) return 0;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  const off_t Block = Old.st_blksize > 0 ? Old.st_blksize : 4096;
  const auto WriteZeroAt = [Descriptor](off_t At) {
    return Uninterrupted([&] { return ::pwrite(Descriptor, "", 1, At); }) == 1;
  };
  for (off_t At = Old.st_size; At < End; At = (At / Block + 1) * Block)
    if (!WriteZeroAt(At)) return errno;
  if (End > Old.st_size && !WriteZeroAt(End - 1)) return errno;
  return 0;
}

}  // namespace

void TOutputFile::Write(std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Written = Uninterrupted([&] { return ::write(Descriptor(), Bytes.data(), Bytes.size()); });
    if (Written < 0) ThrowWriteError(errno);
    Bytes.remove_prefix(static_cast<std::size_t>(Written));
  }
}

void TOutputFile::Reserve(std::uint64_t Size) {
  if (Size == 0) return;  // nothing to take, and an empty range is no valid request
  struct stat Old;
  if (::fstat(Descriptor(), &Old) != 0) ThrowWriteError(errno);
  const int Error = Allocate(Descriptor(), Old, Size);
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
  // A device or a pipe has nothing to sync: EINVAL.
  if (::fsync(Descriptor()) != 0 && errno != EINVAL) ThrowWriteError(errno);
  if (::close(FFile.Release()) != 0) ThrowWriteError(errno);
}

namespace {

using TWriteContent = std::function<void(TOutputFile&)>;

// The errors with which a folder refuses a new file, or a rename onto a
// file of another user (a sticky folder).
bool IsRefusedByFolder(int Error) { return Error == EACCES || Error == EPERM || Error == EROFS; }

// The folder part of an absolute path.
std::string FolderOf(const std::string& Path) {
  const std::size_t Slash = Path.rfind('/');
  return Slash == 0 ? "/" : Path.substr(0, Slash);
}

// What the symbolic link Path names; false where Path is no link (or does
// not exist).
bool ReadLink(const std::string& Path, std::string& Link) {
  for (std::size_t Room = 256;; Room *= 2) {
    Link.resize(Room);
    const ssize_t Length = ::readlink(Path.c_str(), Link.data(), Room);
    if (Length < 0) return false;
    if (static_cast<std::size_t>(Length) < Room) {
      Link.resize(static_cast<std::size_t>(Length));
      return true;
    }
  }
}

// The file that a save to the absolute Path writes: Path with its symbolic
// links followed to the file they name, which need not exist yet.
std::string LinkedFile(std::string Path) {
  constexpr int MostLinks = 40;  // the system's own limit for one path
  std::string Link;
  for (int Links = 0; ReadLink(Path, Link); ++Links) {
    if (Links == MostLinks) ThrowCreateError(ELOOP);
    Path = Link.front() == '/' ? Link : FolderOf(Path) + "/" + Link;
  }
  return Path;
}

// The existing target open for writing, or -1 with errno (ENOENT where
// there is none). Opening asks the system whether the user may write it and
// changes nothing yet; a pipe without a reader refuses at once (ENXIO)
// instead of holding the program, one with a reader is then written as any
// writer writes it, waiting while it is full.
int OpenExisting(const std::string& Target) {
  const int Descriptor = ::open(Target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (Descriptor >= 0) ::fcntl(Descriptor, F_SETFL, ::fcntl(Descriptor, F_GETFL) & ~O_NONBLOCK);
  return Descriptor;
}

// Letters for a file name that no other save picks.
std::string RandomLetters(int Count) {
  static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device Random;
  std::string Chosen;
  for (int k = 0; k < Count; ++k) Chosen += Letters[Random() % (sizeof Letters - 1)];
  return Chosen;
}

// Makes a file of a new name in Folder with Mode, under the process's
// file-creation mask (and the folder's default access list); its
// descriptor, or -1 with errno.
int CreateUniqueFile(const std::string& Folder, mode_t Mode, std::string& Name) {
  for (int Tries = 0; Tries < 100; ++Tries) {
    Name = Folder + "/.ondavis-save-" + RandomLetters(12);
    const int Descriptor = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode);
    if (Descriptor >= 0 || errno != EEXIST) return Descriptor;
  }
  return -1;
}

// A new file beside the target, removed again unless it took the target's
// place.
class TTemporaryFile {
public:
  TTemporaryFile(const std::string& Folder, mode_t Mode)
      : FFile(CreateUniqueFile(Folder, Mode, FName)),
        FError(FFile.Descriptor() < 0 ? errno : 0),
        FStandsUnderItsName(FFile.Descriptor() >= 0) {}
  ~TTemporaryFile() {
    if (FStandsUnderItsName) ::unlink(FName.c_str());
  }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;

  bool Made() const noexcept { return FError == 0; }
  // The system's reason where the file could not be made.
  int Error() const noexcept { return FError; }
  TOutputFile& File() noexcept { return FFile; }
  // Gives it Target's name; false, with errno, where that fails.
  bool RenameTo(const std::string& Target) {
    if (::rename(FName.c_str(), Target.c_str()) != 0) return false;
    FStandsUnderItsName = false;
    return true;
  }

private:
  std::string FName;
  TOutputFile FFile;
  const int FError;
  bool FStandsUnderItsName;
};

// Gives the new file the old one's owner, group and permissions; false where
// the system will not let this user give a file that owner or group.
bool TakeOwnerAndMode(TOutputFile& File, const struct stat& Old) {
  // The mode after the owner: a change of owner clears the set-user-ID and
  // set-group-ID bits.
  return ::fchown(File.Descriptor(), Old.st_uid, Old.st_gid) == 0 &&
         ::fchmod(File.Descriptor(), Old.st_mode & 07777) == 0;
}

// The folder's entries on the disk too: without this a power cut can bring
// the old file back after a save reported as done. A folder that the user
// may not read cannot be opened to be synced, and is left to the system.
void SyncFolder(const std::string& Folder) {
  const TFileDescriptor Directory(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (Directory.Get() < 0) return;
  if (::fsync(Directory.Get()) != 0 && errno != EINVAL) ThrowWriteError(errno);
}

// Writes a temporary file that then takes Target's place. For an existing
// file (Old) it gets the old one's owner, group and permissions first, and
// false, with nothing changed, tells that the system refuses that or the
// rename: the file is then to be written in place.
bool WriteAndRename(const std::string& Target, const struct stat* Old, const TWriteContent& Write) {
  const std::string Folder = FolderOf(Target);
  // Until it has the old file's permissions, the temporary file is the
  // user's alone.
  TTemporaryFile Temporary(Folder, Old ? 0600 : 0666);
  if (!Temporary.Made()) {
    if (Old && IsRefusedByFolder(Temporary.Error())) return false;
    ThrowCreateError(Temporary.Error());
  }
  if (Old && !TakeOwnerAndMode(Temporary.File(), *Old)) return false;
  Write(Temporary.File());
  Temporary.File().Close();
  if (!Temporary.RenameTo(Target)) {
    if (Old && IsRefusedByFolder(errno)) return false;
    ThrowWriteError(errno);
  }
  SyncFolder(Folder);
  return true;
}

// Writes over the existing regular file itself.
void WriteInPlace(TOutputFile& File, std::uint64_t Size, const TWriteContent& Write) {
  File.Reserve(Size);
  Write(File);
  File.CutHere();
  File.Close();
}

// While one lives, on its thread, a write to a pipe whose reader has gone
// fails with EPIPE instead of ending the program with SIGPIPE.
class TBrokenPipeIsAnError {
public:
  TBrokenPipeIsAnError() {
    sigemptyset(&FPipe);
    sigaddset(&FPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &FPipe, &FOldMask);
  }
  ~TBrokenPipeIsAnError() {
    // The signal that a write raised is taken before the old mask could
    // deliver it.
    const timespec Now{};
    if (!sigismember(&FOldMask, SIGPIPE)) sigtimedwait(&FPipe, nullptr, &Now);
    pthread_sigmask(SIG_SETMASK, &FOldMask, nullptr);
  }
  TBrokenPipeIsAnError(const TBrokenPipeIsAnError&) = delete;
  TBrokenPipeIsAnError& operator=(const TBrokenPipeIsAnError&) = delete;

private:
  sigset_t FPipe;
  sigset_t FOldMask;
};

// Writes into a target that is no regular file (a device, a pipe): it takes
// the content as it comes, and has no size to reserve or cut.
void WriteThrough(TOutputFile& Target, const TWriteContent& Write) {
  const TBrokenPipeIsAnError BrokenPipe;
  Write(Target);
  Target.Close();
}

}  // namespace

void WriteFileSafely(const QString& FileName, std::uint64_t Size, const TWriteContent& Write) {
  const std::string Target = LinkedFile(QFile::encodeName(QFileInfo(FileName).absoluteFilePath()).toStdString());
  TOutputFile Old(OpenExisting(Target));
  if (Old.Descriptor() < 0) {
    if (errno != ENOENT) ThrowCreateError(errno);
    WriteAndRename(Target, nullptr, Write);
    return;
  }
  struct stat Existing;
  if (::fstat(Old.Descriptor(), &Existing) != 0) ThrowCreateError(errno);
  if (!S_ISREG(Existing.st_mode)) return WriteThrough(Old, Write);
  if (Existing.st_nlink == 1 && WriteAndRename(Target, &Existing, Write)) return;
  WriteInPlace(Old, Size, Write);
}
