#include "app/filewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <random>
#include <string>
#include <sys/fsuid.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

EFileWriteError::EFileWriteError(int Error, bool Creating) : EFileWriteError(Error, Creating, std::strerror(Error)) {}

EFileWriteError::EFileWriteError(int Error, bool Creating, std::string Message)
    : EInOutError(std::move(Message)), Error(Error), Creating(Creating) {}

namespace {

[[noreturn]] void ThrowCreateError(int Error) { throw EFileWriteError(Error, true); }
[[noreturn]] void ThrowWriteError(int Error) { throw EFileWriteError(Error, false); }

// What a message adds to the system's reason where a failed save leaves an
// existing file other than it was.
constexpr char MayBeDamaged[] = "; the old content could not be put back, so the file may be damaged";
constexpr char SavedButNotConfirmed[] = "; the file was saved, but the system could not confirm that it is on the disk";

[[noreturn]] void ThrowWriteError(int Error, const char* Note) {
  throw EFileWriteError(Error, false, std::strerror(Error) + std::string(Note));
}

// Call's result, the call made again while a signal interrupts it.
template <class TCall>
auto Uninterrupted(TCall Call) {
  decltype(Call()) Result;
  while ((Result = Call()) < 0 && errno == EINTR) {
  }
  return Result;
}

// Moves Count bytes by Step(Done, Left): a call of the system that moves up
// to Left of them, from the Done-th on, and returns how many it moved, or -1
// with errno. A call that moves none is a failure (EIO): a file that takes
// no byte, or one cut short by someone else meanwhile. False, with errno,
// where it fails.
template <class TStep>
bool TransferAll(std::uint64_t Count, TStep Step) {
  for (std::uint64_t Done = 0; Done < Count;) {
    const ssize_t Moved = Uninterrupted([&] { return Step(Done, Count - Done); });
    if (Moved < 0) return false;
    if (Moved == 0) {
      errno = EIO;
      return false;
    }
    Done += static_cast<std::uint64_t>(Moved);
  }
  return true;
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
  const bool Written = TransferAll(Bytes.size(), [&](std::uint64_t Done, std::uint64_t Left) {
    return ::write(Descriptor(), Bytes.data() + Done, Left);
  });
  if (!Written) ThrowWriteError(errno);
}

void TOutputFile::Sync() {
  // A device or a pipe has nothing to sync: EINVAL.
  if (::fsync(Descriptor()) != 0 && errno != EINVAL) ThrowWriteError(errno);
}

void TOutputFile::Close() {
  // Interrupted by a signal, close() on Linux has closed the file all the
  // same.
  if (::close(FFile.Release()) != 0 && errno != EINTR) ThrowWriteError(errno);
}

namespace {

using TWriteContent = std::function<void(TOutputFile&)>;

// ---- Finding the file that a save writes ----------------------------------

// Where a save writes: the folder that holds the file, open, the file's
// name in it, and the file that had that name when it was looked up, held
// open as a place in the tree (-1 where none had): while it is held, no
// other file can take its number.
struct TSaveTarget {
  TFileDescriptor Folder;
  std::string Name;
  TFileDescriptor Found;
  bool Exists() const noexcept { return Found.Get() >= 0; }
};

TFileDescriptor OpenPath(int Folder, const char* Name) {
  return TFileDescriptor(::openat(Folder, Name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
}

// The entry Name of Folder as a place in the tree, a link as itself. A name
// that more names follow is opened as a folder where it is one, so that a
// folder mounted on demand is mounted, as the system's own lookup mounts it.
TFileDescriptor OpenEntry(int Folder, const char* Name, bool MoreFollow) {
  if (MoreFollow) {
    TFileDescriptor Entry(::openat(Folder, Name, O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC));
    // Else a link, or no folder at all, which the next step finds out.
    if (Entry.Get() >= 0 || errno != ENOTDIR) return Entry;
  }
  return OpenPath(Folder, Name);
}

TFileDescriptor OpenRoot() {
  TFileDescriptor Root = OpenPath(AT_FDCWD, "/");
  if (Root.Get() < 0) ThrowCreateError(errno);
  return Root;
}

// Puts the names of Path in front of the names still to walk (Ahead, whose
// next name is its last).
void WalkPathNext(std::vector<std::string>& Ahead, std::string_view Path) {
  std::vector<std::string> Names;
  for (std::size_t From = 0; From <= Path.size();) {
    const std::size_t Slash = std::min(Path.find('/', From), Path.size());
    const std::string_view Name = Path.substr(From, Slash - From);
    if (!Name.empty() && Name != ".") Names.emplace_back(Name);
    From = Slash + 1;
  }
  Ahead.insert(Ahead.end(), Names.rbegin(), Names.rend());
}

// Whether A and B, as the system tells them, are the one file.
bool SameFile(const struct stat& A, const struct stat& B) { return A.st_dev == B.st_dev && A.st_ino == B.st_ino; }

// What the open symbolic link Link names.
std::string LinkText(int Link) {
  std::string Text;
  for (std::size_t Room = 256;; Room *= 2) {
    Text.resize(Room);
    const ssize_t Length = ::readlinkat(Link, "", Text.data(), Room);
    if (Length < 0) ThrowCreateError(errno);
    if (static_cast<std::size_t>(Length) < Room) {
      Text.resize(static_cast<std::size_t>(Length));
      return Text;
    }
  }
}

// The user whose rights the file system checks: the file-system user ID,
// which an invalid ID returns unchanged.
uid_t FileSystemUser() { return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))); }

// The kernel's rule for links in shared folders: in a sticky folder that
// everybody may write, anybody could have put a link under any name, so only
// the links of the folder's owner and of the user are followed.
bool MayFollow(int Folder, const struct stat& Link) {
  struct stat Shared;
  if (::fstat(Folder, &Shared) != 0) ThrowCreateError(errno);
  if ((Shared.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return Link.st_uid == Shared.st_uid || Link.st_uid == FileSystemUser();
}

// The folder and name of the file that a save to the absolute Path writes:
// Path with its symbolic links followed, one name at a time, as the kernel
// follows them; the file need not exist yet.
TSaveTarget FindTarget(std::string_view Path) {
  constexpr int MostLinks = 40;  // the system's own limit for one path
  std::vector<std::string> Ahead;
  WalkPathNext(Ahead, Path);
  TFileDescriptor Folder = OpenRoot();
  for (int Links = 0;;) {
    if (Ahead.empty()) {  // the root itself, which no save can write
      TFileDescriptor Root = OpenPath(Folder.Get(), ".");
      return {std::move(Folder), ".", std::move(Root)};
    }
    std::string Name = std::move(Ahead.back());
    Ahead.pop_back();
    const bool Last = Ahead.empty();
    TFileDescriptor Entry = OpenEntry(Folder.Get(), Name.c_str(), !Last);
    if (Entry.Get() < 0) {
      if (errno == ENOENT && Last) return {std::move(Folder), std::move(Name), TFileDescriptor(-1)};
      ThrowCreateError(errno);
    }
    struct stat Info;
    if (::fstat(Entry.Get(), &Info) != 0) ThrowCreateError(errno);
    if (S_ISLNK(Info.st_mode)) {
      if (++Links > MostLinks) ThrowCreateError(ELOOP);
      if (!MayFollow(Folder.Get(), Info)) ThrowCreateError(EACCES);
      const std::string Link = LinkText(Entry.Get());
      WalkPathNext(Ahead, Link);
      if (!Link.empty() && Link.front() == '/') Folder = OpenRoot();
      continue;
    }
    if (Last) return {std::move(Folder), std::move(Name), std::move(Entry)};
    Folder = std::move(Entry);  // a name that is no folder fails at the next step: ENOTDIR
  }
}

// The existing target open with Flags (O_WRONLY, O_RDONLY), or -1 with
// errno. Opening asks the system whether the user may have that access; a
// pipe without a reader refuses writing at once (ENXIO) instead of holding
// the program. A link put in the target's place since it was found is not
// followed (ELOOP).
int OpenTarget(const TSaveTarget& Target, int Flags) {
  constexpr mode_t NewFileMode = 0666;  // that of any program's new file, where O_CREAT makes one
  return ::openat(Target.Folder.Get(), Target.Name.c_str(), Flags | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC,
                  NewFileMode);
}

// The existing target open for writing. In a sticky folder, where the
// system's rules for files and pipes that another user made in a shared
// folder hold, it is opened as any program opens a file to save it, with
// O_CREAT, so that the system applies them as it would to that program.
// (Where the file went since it was looked up, that makes an empty one, as
// for that program: see MadeHere.) A pipe with a reader is then written as
// any writer writes it, waiting while it is full.
int OpenExisting(const TSaveTarget& Target) {
  struct stat Folder;
  if (::fstat(Target.Folder.Get(), &Folder) != 0) return -1;
  const int Descriptor = OpenTarget(Target, (Folder.st_mode & S_ISVTX) ? O_WRONLY | O_CREAT : O_WRONLY);
  if (Descriptor >= 0) ::fcntl(Descriptor, F_SETFL, ::fcntl(Descriptor, F_GETFL) & ~O_NONBLOCK);
  return Descriptor;
}

// Whether Opened, the file that OpenExisting opened, is one that it made
// itself, as the file found had gone: another file than that, empty, this
// user's, and linked to by this name only.
bool MadeHere(const TSaveTarget& Target, const struct stat& Opened) {
  struct stat Found;
  const bool Another = ::fstat(Target.Found.Get(), &Found) != 0 || !SameFile(Opened, Found);
  return Another && S_ISREG(Opened.st_mode) && Opened.st_size == 0 && Opened.st_nlink == 1 &&
         Opened.st_uid == FileSystemUser();
}

// Takes the file Made away from the target's name, where the name still
// names it.
void RemoveIfStillThere(const TSaveTarget& Target, const struct stat& Made) {
  struct stat Now;
  if (::fstatat(Target.Folder.Get(), Target.Name.c_str(), &Now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(Now, Made))
    ::unlinkat(Target.Folder.Get(), Target.Name.c_str(), 0);
}

// Where the process can reach its own open files by name: a file without a
// name gets one through there, and an open file can be opened again.
constexpr char OwnFiles[] = "/proc/self/fd/";

// The name there of the process's open file Descriptor.
std::string OwnFileName(int Descriptor) { return OwnFiles + std::to_string(Descriptor); }

// The existing file Old, open for writing in Existing, open for reading
// too; -1 where the user may not read it. It is opened again as the process
// holds it open, so that a file that took its name meanwhile plays no part;
// by its name only where the system does not show the process's open files.
// EFileWriteError where it cannot be opened for another reason, or its name
// names another file: its old bytes could not be kept.
TFileDescriptor OpenForReading(const TSaveTarget& Target, int Existing, const struct stat& Old) {
  TFileDescriptor Reader(::open(OwnFileName(Existing).c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
  if (Reader.Get() < 0 && errno == ENOENT) Reader = TFileDescriptor(OpenTarget(Target, O_RDONLY));
  if (Reader.Get() < 0) {
    if (errno == EACCES || errno == EPERM) return Reader;
    ThrowWriteError(errno);
  }
  struct stat Same;
  if (::fstat(Reader.Get(), &Same) != 0) ThrowWriteError(errno);
  if (!SameFile(Same, Old)) ThrowWriteError(ESTALE);
  return Reader;
}

// ---- A new file that takes the target's place -----------------------------

// The errors after which a save of an existing file may still be made by
// writing the file in place: a folder that takes no new file, or lets no
// file replace this one (a sticky folder, a file mounted on its name); a
// disk without the room or a free file for a second copy (the reservation
// of the in-place write tells whether there is room for one).
bool MayWriteInPlaceInstead(int Error) {
  return Error == EACCES || Error == EPERM || Error == EROFS || Error == EBUSY || Error == ENOSPC ||
         Error == EDQUOT;
}

// Whether the open folder Folder lets no entry be removed or replaced (an
// append-only folder): a new file could be made there, but could not take
// the old one's place, nor be removed again.
bool IsAppendOnlyFolder(int Folder) {
  struct statx Info;
  return ::statx(Folder, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &Info) == 0 &&
         (Info.stx_attributes & STATX_ATTR_APPEND) != 0;
}

// Letters for a file name that no other save picks.
std::string RandomLetters(int Count) {
  static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device Random;
  std::string Chosen;
  for (int k = 0; k < Count; ++k) Chosen += Letters[Random() % (sizeof Letters - 1)];
  return Chosen;
}

// Makes a file under a hidden name that no other file has, by Make(the
// name), which fails with EEXIST where the name is taken: the result of
// Make, and the name in Name, which stays empty where Make failed.
template <class TMake>
int UnderAHiddenName(std::string& Name, TMake Make) {
  for (int Tries = 0; Tries < 100; ++Tries) {
    Name = ".ondavis-save-" + RandomLetters(12);
    const int Result = Make(Name.c_str());
    if (Result >= 0) return Result;
    if (errno != EEXIST) break;
  }
  Name.clear();
  return -1;
}

// Makes a file without a name in Folder with Mode, under the process's
// file-creation mask (and the folder's default access list); its
// descriptor, or -1 with errno: EOPNOTSUPP where such a file could not be
// named later or the file system makes none.
int CreateUnnamedFile(int Folder, mode_t Mode) {
  if (::faccessat(AT_FDCWD, OwnFiles, F_OK, 0) != 0) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const int Descriptor = ::openat(Folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, Mode);
  // A kernel without such files takes the flag for a folder opened for
  // writing: EISDIR.
  if (Descriptor < 0 && errno == EISDIR) errno = EOPNOTSUPP;
  return Descriptor;
}

// The new file beside the target: without a name while it is written, where
// the file system makes such files, so that a save cut short leaves nothing
// behind. Elsewhere it has a hidden name of its own, removed again unless it
// took the target's place.
class TTemporaryFile {
public:
  TTemporaryFile(int Folder, mode_t Mode) : TTemporaryFile(Folder, Create(Folder, Mode)) {}
  ~TTemporaryFile() {
    if (!FName.empty()) ::unlinkat(FFolder, FName.c_str(), 0);
  }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;

  // The system's reason where the file could not be made; 0 where it was.
  int Error() const noexcept { return FError; }
  TOutputFile& File() noexcept { return FFile; }

  // Gives it Target's name, in place of a file of that name; false, with
  // errno, where that fails. A file without a name is linked to the name
  // straight where no file has it yet (which a folder that only takes new
  // entries allows), else first under a hidden name that the rename takes.
  bool TakeName(const std::string& Target) {
    if (FUnnamed) {
      if (LinkAs(Target.c_str()) == 0) return true;
      if (errno != EEXIST) return false;
      if (UnderAHiddenName(FName, [this](const char* Name) { return LinkAs(Name); }) < 0) return false;
    }
    if (::renameat(FFolder, FName.c_str(), FFolder, Target.c_str()) != 0) return false;
    FName.clear();
    return true;
  }

private:
  // What Create made: the file's descriptor, or -1 and the system's reason;
  // its hidden name, if any.
  struct TMade {
    int Descriptor;
    int Error;
    std::string Name;
    bool Unnamed;
  };

  TTemporaryFile(int Folder, TMade Made)
      : FFolder(Folder), FName(std::move(Made.Name)), FUnnamed(Made.Unnamed), FFile(Made.Descriptor),
        FError(Made.Error) {}

  static TMade Create(int Folder, mode_t Mode) {
    TMade Made{CreateUnnamedFile(Folder, Mode), 0, {}, false};
    Made.Unnamed = Made.Descriptor >= 0;
    if (!Made.Unnamed && errno == EOPNOTSUPP)
      Made.Descriptor = UnderAHiddenName(Made.Name, [Folder, Mode](const char* Name) {
        return ::openat(Folder, Name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode);
      });
    if (Made.Descriptor < 0) Made.Error = errno;
    return Made;
  }
  int LinkAs(const char* Name) const {
    return ::linkat(AT_FDCWD, OwnFileName(FFile.Descriptor()).c_str(), FFolder, Name, AT_SYMLINK_FOLLOW);
  }

  const int FFolder;
  std::string FName;  // the hidden name it has now, if any
  bool FUnnamed;
  TOutputFile FFile;
  const int FError;
};

// Fills Bytes by Call(Buffer, Room), a call of the system that tells the
// room it needs when given none, and fails with ERANGE where more came
// meanwhile; false, with errno, where it fails.
template <class TCall>
bool ReadWhole(std::string& Bytes, TCall Call) {
  for (;;) {
    const ssize_t Needed = Call(nullptr, 0);
    if (Needed < 0) return false;
    Bytes.resize(static_cast<std::size_t>(Needed));
    const ssize_t Got = Call(Bytes.data(), Bytes.size());
    if (Got >= 0) {
      Bytes.resize(static_cast<std::size_t>(Got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

// The names of the extended attributes of the open file Descriptor; false
// where they cannot be listed. A file system without them lists none.
bool AttributeNames(int Descriptor, std::vector<std::string>& Names) {
  Names.clear();
  std::string List;
  if (!ReadWhole(List, [Descriptor](char* Buffer, std::size_t Room) { return ::flistxattr(Descriptor, Buffer, Room); }))
    return errno == ENOTSUP;
  // Each name ends in a null.
  for (std::size_t From = 0; From < List.size();) {
    const std::size_t End = std::min(List.find('\0', From), List.size());
    Names.emplace_back(List, From, End - From);
    From = End + 1;
  }
  return true;
}

// The value of the extended attribute Name of the open file Descriptor;
// false where it cannot be read.
bool AttributeValue(int Descriptor, const std::string& Name, std::string& Value) {
  return ReadWhole(Value,
                   [&](char* Buffer, std::size_t Room) { return ::fgetxattr(Descriptor, Name.c_str(), Buffer, Room); });
}

// Gives the open file New the extended attributes of the open file Old, its
// access list among them, and no other: none that the system gave New of
// its own, such as an access list from the folder's default one. False
// where one cannot be read, set or taken away.
bool CopyAttributes(int Old, int New) {
  std::vector<std::string> OldNames, NewNames;
  if (!AttributeNames(Old, OldNames) || !AttributeNames(New, NewNames)) return false;
  for (const std::string& Name : NewNames)
    if (std::find(OldNames.begin(), OldNames.end(), Name) == OldNames.end() && ::fremovexattr(New, Name.c_str()) != 0)
      return false;
  std::string Value;
  for (const std::string& Name : OldNames)
    if (!AttributeValue(Old, Name, Value) || ::fsetxattr(New, Name.c_str(), Value.data(), Value.size(), 0) != 0)
      return false;
  return true;
}

// An existing file that a save replaces: open, and what it was.
struct TOldFile {
  int Descriptor;
  struct stat Info;
};

// Gives the new file the old one's owner, group, extended attributes and
// permissions; false where the system will not let this user give a file
// one of them, or the old file's attributes cannot be read.
bool TakeOwnerAttributesAndMode(TOutputFile& File, const TOldFile& Old) {
  // The attributes after the owner, which takes a file's capabilities away;
  // the mode last, as a change of owner clears the set-user-ID and
  // set-group-ID bits, and an access list the set-group-ID bit.
  const int New = File.Descriptor();
  return ::fchown(New, Old.Info.st_uid, Old.Info.st_gid) == 0 && CopyAttributes(Old.Descriptor, New) &&
         ::fchmod(New, Old.Info.st_mode & 07777) == 0;
}

// The folder's entries on the disk too, once the new file has the target's
// name: without this a power cut can bring the old file back after a save
// reported as done. A folder that the user may not read cannot be opened to
// be synced, and is left to the system.
void SyncFolder(int Folder) {
  const TFileDescriptor Directory(::openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (Directory.Get() < 0) return;
  if (::fsync(Directory.Get()) != 0 && errno != EINVAL) ThrowWriteError(errno, SavedButNotConfirmed);
}

// Writes a new file that then takes Target's place. For an existing file
// (Old) it gets the old one's owner, group, attributes and permissions first,
// and false, with nothing changed, tells that the system refuses one of
// those or the replacement, or that the disk has no room for the copy: the
// file is then to be written in place.
bool WriteNewFile(const TSaveTarget& Target, const TOldFile* Old, const TWriteContent& Write) {
  try {
    // Until it has the old file's permissions, the new file is the user's
    // alone.
    TTemporaryFile New(Target.Folder.Get(), Old ? 0600 : 0666);
    if (New.Error() != 0) ThrowCreateError(New.Error());
    if (Old && !TakeOwnerAttributesAndMode(New.File(), *Old)) return false;
    Write(New.File());
    // Synced, the data has nothing left for the close to report.
    New.File().Sync();
    if (!New.TakeName(Target.Name)) ThrowWriteError(errno);
  } catch (const EFileWriteError& E) {
    if (Old && MayWriteInPlaceInstead(E.Error)) return false;
    throw;
  }
  SyncFolder(Target.Folder.Get());
  return true;
}

// ---- Writing into the existing file ---------------------------------------

// Raises, from the handler of the failure that ended an in-place write, the
// error that says the file may be damaged.
[[noreturn]] void ThrowFileMayBeDamaged() {
  try {
    throw;
  } catch (const EFileWriteError& E) {
    throw EFileWriteError(E.Error, false, E.Message() + MayBeDamaged);
  } catch (const std::exception& E) {
    throw EFileWriteError(EIO, false, E.what() + std::string(MayBeDamaged));
  }
}

// Takes the disk room for the first Size bytes of the existing file open in
// Descriptor, whose old content is Old, before any old byte is overwritten:
// EFileWriteError, with the file as it was, where the disk has not got it.
void ReserveRoom(int Descriptor, const struct stat& Old, std::uint64_t Size) {
  if (Size == 0) return;  // nothing to take, and an empty range is no valid request
  const int Error = Allocate(Descriptor, Old, Size);
  if (Error == 0) return;
  // A reservation that failed part way may have grown the file: its old size
  // comes back.
  if (::ftruncate(Descriptor, Old.st_size) != 0) ThrowWriteError(Error, MayBeDamaged);
  ThrowWriteError(Error);
}

// Which side of a copy failed.
enum class TCopyFailure { None, Reading, Writing };

// Copies the first Count bytes of the open file From to the same place in
// To, through a buffer of a block, filled by each read as it comes; where
// that fails, which side failed, with errno.
TCopyFailure CopyStart(int From, int To, std::uint64_t Count) {
  constexpr std::uint64_t Block = 1 << 20;
  const auto Buffer = std::make_unique_for_overwrite<char[]>(std::min(Count, Block));
  for (std::uint64_t At = 0; At < Count; At += Block) {
    const std::uint64_t Size = std::min(Block, Count - At);
    const auto Read = [&](std::uint64_t Done, std::uint64_t Left) {
      return ::pread(From, Buffer.get() + Done, Left, static_cast<off_t>(At + Done));
    };
    const auto Written = [&](std::uint64_t Done, std::uint64_t Left) {
      return ::pwrite(To, Buffer.get() + Done, Left, static_cast<off_t>(At + Done));
    };
    if (!TransferAll(Size, Read)) return TCopyFailure::Reading;
    if (!TransferAll(Size, Written)) return TCopyFailure::Writing;
  }
  return TCopyFailure::None;
}

// Makes a file without a name and for this user alone, for bytes that are
// to go with the program: in the open folder Folder; -1 with errno where
// that cannot be.
int CreateScratchFile(int Folder) {
  // O_EXCL: it can never be given a name.
  return ::openat(Folder, ".", O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
}

// The places that can hold the copy of the old bytes, as makers of a file
// for it, in the order they are tried: the target's own disk, the system's
// temporary folder, and memory.
std::vector<std::function<int()>> PlacesForTheCopy(int TargetFolder) {
  return {
      [TargetFolder] { return CreateScratchFile(TargetFolder); },
      [] {
        const TFileDescriptor Temporary(
            ::open(QFile::encodeName(QDir::tempPath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        return CreateScratchFile(Temporary.Get());
      },
      [] { return ::memfd_create("ondavis-old-bytes", MFD_CLOEXEC); },
  };
}

// Copies the first Count bytes of the old file Reader to the new file Copy.
// The room is taken first where the disk can take it so, so that a disk
// without it is passed by at once rather than filled up.
TCopyFailure CopyAside(int Reader, int Copy, std::uint64_t Count) {
  const auto End = static_cast<off_t>(Count);
  if (Uninterrupted([&] { return ::fallocate(Copy, 0, 0, End); }) != 0 && errno != EOPNOTSUPP)
    return TCopyFailure::Writing;
  return CopyStart(Reader, Copy, Count);
}

// The old bytes of an existing file that an in-place write overwrites,
// copied before the first of them is overwritten, so that a write that
// fails part way can put them back. The copy is a file without a name (see
// PlacesForTheCopy), so that the program's memory does not grow with the
// file.
class TOldBytes {
public:
  // The old file had OldSize bytes.
  explicit TOldBytes(std::uint64_t OldSize) : FOldSize(OldSize) {}

  // Copies the first Count bytes of the old file, open for reading in Reader
  // (-1 where the user may not read it: they cannot be kept then), to the
  // first place in PlacesForTheCopy(TargetFolder) that takes them.
  // EFileWriteError where they cannot be read, or copied anywhere.
  void Keep(int TargetFolder, int Reader, std::uint64_t Count) {
    if (Reader < 0) {
      FReadable = false;
      return;
    }
    if (Count == 0) return;
    int Error = 0;
    for (const auto& Create : PlacesForTheCopy(TargetFolder)) {
      TFileDescriptor Copy(Create());
      const TCopyFailure Failure = Copy.Get() < 0 ? TCopyFailure::Writing : CopyAside(Reader, Copy.Get(), Count);
      if (Failure == TCopyFailure::None) {
        FCopy = std::move(Copy);
        FKept = Count;
        return;
      }
      Error = errno;
      // A place that takes no such file, or not these bytes, is passed by; a
      // read of the old file that fails ends the save.
      if (Failure == TCopyFailure::Reading) break;
    }
    ThrowWriteError(Error);
  }

  // The copied bytes back at the start of the file Writer, and the old
  // size, on the disk: what was not copied was not overwritten, unless the
  // file was unreadable and the writing stood at Position, past its start,
  // when it ended. False where that is so, or putting back fails.
  bool PutBack(int Writer, off_t Position) const {
    const bool Lost = !FReadable && FOldSize > 0 && Position != 0;
    return CopyStart(FCopy.Get(), Writer, FKept) == TCopyFailure::None &&
           ::ftruncate(Writer, static_cast<off_t>(FOldSize)) == 0 && ::fsync(Writer) == 0 && !Lost;
  }

private:
  const std::uint64_t FOldSize;
  TFileDescriptor FCopy{-1};
  std::uint64_t FKept = 0;
  bool FReadable = true;
};

// The existing file as an in-place write writes it: it takes no more than
// the Room reserved for it, of which the old bytes were copied.
class TFileInPlace final : public TOutputFile {
public:
  TFileInPlace(int Descriptor, std::uint64_t Room) : TOutputFile(Descriptor), FRoom(Room) {}

  void Write(std::string_view Bytes) override {
    if (Bytes.size() > FRoom - FWritten) ThrowWriteError(EFBIG);
    TOutputFile::Write(Bytes);
    FWritten += Bytes.size();
  }
  std::uint64_t Written() const noexcept { return FWritten; }
  // Where the writing stands, after a write that failed part way too; -1
  // where the system cannot tell.
  off_t Position() const noexcept { return ::lseek(Descriptor(), 0, SEEK_CUR); }

private:
  const std::uint64_t FRoom;
  std::uint64_t FWritten = 0;
};

// Writes over the existing regular file Existing, whose old content is Old,
// itself. A write that fails part way puts the old bytes and size back.
void WriteInPlace(const TSaveTarget& Target, TFileDescriptor Existing, const struct stat& Old, std::uint64_t Size,
                  const TWriteContent& Write) {
  const auto OldSize = static_cast<std::uint64_t>(Old.st_size);
  TFileInPlace File(Existing.Release(), Size);
  ReserveRoom(File.Descriptor(), Old, Size);
  TOldBytes Kept(OldSize);
  try {
    const TFileDescriptor Reader = OpenForReading(Target, File.Descriptor(), Old);
    Kept.Keep(Target.Folder.Get(), Reader.Get(), std::min(Size, OldSize));
    Write(File);
    // The new content on the disk while the old bytes can still go back:
    // the cut then needs none of them, not even those it cuts away.
    File.Sync();
    if (::ftruncate(File.Descriptor(), static_cast<off_t>(File.Written())) != 0) ThrowWriteError(errno);
  } catch (...) {
    if (!Kept.PutBack(File.Descriptor(), File.Position())) ThrowFileMayBeDamaged();
    throw;
  }
  if (::fsync(File.Descriptor()) != 0) ThrowWriteError(errno, SavedButNotConfirmed);
  try {
    File.Close();
  } catch (const EFileWriteError& E) {
    ThrowWriteError(E.Error, SavedButNotConfirmed);
  }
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
  Target.Sync();
  Target.Close();
}

}  // namespace

void WriteFileSafely(const QString& FileName, std::uint64_t Size, const TWriteContent& Write) {
  const TSaveTarget Target = FindTarget(QFile::encodeName(QFileInfo(FileName).absoluteFilePath()).toStdString());
  if (!Target.Exists()) {
    WriteNewFile(Target, nullptr, Write);
    return;
  }
  TFileDescriptor Existing(OpenExisting(Target));
  if (Existing.Get() < 0) ThrowCreateError(errno);
  TOldFile Old{Existing.Get(), {}};
  if (::fstat(Existing.Get(), &Old.Info) != 0) ThrowCreateError(errno);
  if (MadeHere(Target, Old.Info)) {
    // Made as the file found went: the save is that of a new file, which
    // takes the empty one away too where it fails.
    try {
      WriteNewFile(Target, nullptr, Write);
    } catch (...) {
      RemoveIfStillThere(Target, Old.Info);
      throw;
    }
    return;
  }
  if (!S_ISREG(Old.Info.st_mode)) {
    TOutputFile Through(Existing.Release());
    WriteThrough(Through, Write);
    return;
  }
  if (Old.Info.st_nlink == 1 && !IsAppendOnlyFolder(Target.Folder.Get()) && WriteNewFile(Target, &Old, Write)) return;
  WriteInPlace(Target, std::move(Existing), Old.Info, Size, Write);
}
