// The file writer itself, where a test needs the writing in its hands: a
// disk that fails at a chosen moment of a save, a save over a large file,
// and a save killed while it writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <string>
#include <sys/fsuid.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/filewriter.h"
#include "core/errors.h"
#include "core/filedescriptor.h"
#include "tests/app/test_files.h"
#include "tests/process_memory.h"

namespace {

// A call of the system that the test answers in the system's place, as a
// failing disk would: the Nth of the calls (0: every one) whose Argument-th
// argument is Value (-1: any), which then returns Returns, a failure where
// it is -errno, without doing anything. Where Meanwhile is given, it runs
// instead, and the system then makes the call.
struct TFault {
  long Call;
  long Returns;
  int Nth = 0;
  int Argument = -1;
  std::uint64_t Value = 0;
  const std::function<void()>* Meanwhile = nullptr;
};

// The fault of a write of Bytes: it returns Returns.
TFault WriteOf(const std::string& Bytes, long Returns) { return {SYS_write, Returns, 0, 2, Bytes.size()}; }

// Answers the call of the system that Notes reports: as the first of Faults
// that it is, counting in Seen the calls that each could be; else the
// system makes it.
void Answer(int Notes, const std::vector<TFault>& Faults, std::vector<int>& Seen) {
  seccomp_notif Call{};
  if (::ioctl(Notes, SECCOMP_IOCTL_NOTIF_RECV, &Call) != 0) return;  // the call was interrupted meanwhile
  seccomp_notif_resp Response{};
  Response.id = Call.id;
  Response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
  for (std::size_t k = 0; k < Faults.size(); ++k) {
    const TFault& F = Faults[k];
    if (F.Call != Call.data.nr || (F.Argument >= 0 && Call.data.args[F.Argument] != F.Value)) continue;
    if (++Seen[k] != F.Nth && F.Nth != 0) continue;
    if (F.Meanwhile) {
      (*F.Meanwhile)();
    } else {
      Response.flags = 0;
      if (F.Returns < 0) Response.error = static_cast<std::int32_t>(F.Returns);
      else Response.val = F.Returns;
    }
    break;
  }
  ::ioctl(Notes, SECCOMP_IOCTL_NOTIF_SEND, &Response);
}

// Runs Action on a thread of its own, whose calls of the system that Faults
// name go to a thread of the test first, which answers them (Answer).
void WithFaults(const std::vector<TFault>& Faults, const std::function<void()>& Action) {
  std::vector<sock_filter> Filter = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  for (const TFault& F : Faults) {
    Filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(F.Call), 0, 1));
    Filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
  }
  Filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  int Stop[2];
  ASSERT_EQ(::pipe2(Stop, O_CLOEXEC), 0);
  const TFileDescriptor StopReader(Stop[0]), StopWriter(Stop[1]);
  // The acting thread hands over where the calls are reported, or -1, by a
  // plain store: anything more (a sanitizer's checks among it) could make a
  // call that waits for an answer before anybody answers.
  constexpr int NotYet = -2;
  std::atomic<int> Listener = NotYet;
  std::thread Answering([&] {
    Listener.wait(NotYet);
    const TFileDescriptor Notes(Listener.load());
    std::vector<int> Seen(Faults.size(), 0);
    for (;;) {
      pollfd Waiting[] = {{Notes.Get(), POLLIN, 0}, {StopReader.Get(), POLLIN, 0}};
      if (::poll(Waiting, 2, -1) < 0) continue;
      if (Waiting[0].revents & POLLIN) Answer(Notes.Get(), Faults, Seen);
      else if (Waiting[1].revents != 0) return;
    }
  });
  std::thread Acting([&] {
    // The filter stays with this thread alone, and ends with it.
    const sock_fprog Program{static_cast<unsigned short>(Filter.size()), Filter.data()};
    const bool Filtered = ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
    const long Notes =
        Filtered ? ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &Program) : -1;
    const int Error = errno;
    Listener.store(static_cast<int>(Notes));
    Listener.notify_one();
    ASSERT_GE(Notes, 0) << std::strerror(Error);
    Action();
  });
  Acting.join();
  ASSERT_EQ(::write(StopWriter.Get(), "s", 1), 1);
  Answering.join();
}

// The ordinary user whose rights a case takes: nobody.
constexpr uid_t Nobody = 65534;

// The message of a save of Size bytes to Name, by Write, under Faults, with
// the file-system rights of User; empty where the save succeeds.
std::string MessageOfSave(const std::vector<TFault>& Faults, const QString& Name, std::uint64_t Size,
                          const std::function<void(TOutputFile&)>& Write, uid_t User = ::geteuid()) {
  std::string Message;
  WithFaults(Faults, [&] {
    ::setfsuid(User);
    try {
      WriteFileSafely(Name, Size, Write);
    } catch (const EInOutError& E) {
      Message = E.Message();
    }
  });
  return Message;
}

// Count bytes that tell each place from its neighbours, so that a byte
// put back at another place shows.
std::string Patterned(std::size_t Count) {
  std::string Bytes(Count, '\0');
  for (std::size_t k = 0; k < Count; ++k) Bytes[k] = static_cast<char>('!' + k % 89);
  return Bytes;
}

// What a case expects of the file after the save.
enum class THolds { TheOldBytes, TheNewBytes, Anything };

const std::string Failed = "Input/output error";
const std::string Damaged = "; the old content could not be put back, so the file may be damaged";
const std::string NotConfirmed = "; the file was saved, but the system could not confirm that it is on the disk";

// The flags with which the writer opens a file that it must make: for the
// copy of old bytes, and where a file went meanwhile.
constexpr std::uint64_t CopyFile = O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC;
constexpr std::uint64_t ExistingFileInASharedFolder = O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;

// A write in place (here: a file with a second link) first copies aside
// the old bytes that it overwrites: to the target's disk, else the system's
// temporary folder, else memory; a copy that cannot be made, or a read of
// the old file that fails, ends the save before anything changed. A write
// that then fails at any step before the new content is on the disk puts
// the copied bytes back, each at its place, and the old size: nothing of
// the new content stays, and no zeros of the room reserved for it. Where
// they cannot be put back, or bytes of a file that the user may write but
// not read were overwritten, the message says that the file may be damaged;
// where the system fails only after the new content is on the disk and the
// file cut, that the file was saved.
TEST(WriteFileSafely, AWriteInPlaceThatFailsPartWayPutsTheOldFileBack) {
  // Their old bytes take a block and a part of one: the copy reads twice.
  const std::string First((1 << 20) + 1000, 'n'), Second(5000, 'n');
  const std::uint64_t NewSize = First.size() + Second.size();
  constexpr std::size_t OldSize = 2 << 20;
  const TFault SecondWriteFails = WriteOf(Second, -EIO);
  const TFault OldSizeNotPutBack{SYS_ftruncate, -EIO, 0, 1, OldSize};
  const TFault NoCopyOnTheTargetsDisk{SYS_openat, -EOPNOTSUPP, 1, 2, CopyFile};
  const TFault NoCopyInTheTemporaryFolder{SYS_openat, -EOPNOTSUPP, 2, 2, CopyFile};
  const TFault NoCopyOnADisk{SYS_openat, -EOPNOTSUPP, 0, 2, CopyFile};
  const TFault NoCopyInMemory{SYS_memfd_create, -ENOMEM};
  const struct {
    const char* What;
    std::vector<TFault> Faults;
    std::string Message;  // empty: saved
    THolds Holds;
    bool Readable = true;
    bool Longer = false;  // the content has a byte more than its size
    std::size_t OldSize = 2 << 20;
  } Cases[] = {
      {"the second write fails", {SecondWriteFails}, Failed, THolds::TheOldBytes},
      {"the second write takes nothing", {WriteOf(Second, 0)}, Failed, THolds::TheOldBytes},
      {"the read of the old bytes fails at the first block", {{SYS_pread64, -EIO, 1}}, Failed, THolds::TheOldBytes},
      {"the read of the old bytes fails at a later block", {{SYS_pread64, -EIO, 2}}, Failed, THolds::TheOldBytes},
      {"the old file cannot be opened for reading",
       {{SYS_openat, -EMFILE, 0, 2, O_RDONLY | O_NOCTTY | O_CLOEXEC}},
       "Too many open files",
       THolds::TheOldBytes},
      {"the copy's disk fails to write it", {{SYS_pwrite64, -EIO, 1}}, "", THolds::TheNewBytes},
      {"only the target's disk takes the copy", {NoCopyInTheTemporaryFolder, NoCopyInMemory}, "",
       THolds::TheNewBytes},
      {"only the temporary folder takes the copy", {NoCopyOnTheTargetsDisk, NoCopyInMemory}, "", THolds::TheNewBytes},
      {"only memory takes the copy", {NoCopyOnADisk}, "", THolds::TheNewBytes},
      {"nothing takes the copy", {NoCopyOnADisk, NoCopyInMemory}, "Cannot allocate memory", THolds::TheOldBytes},
      {"the sync before the cut fails", {{SYS_fsync, -EIO, 1}}, Failed, THolds::TheOldBytes},
      {"the cut fails", {{SYS_ftruncate, -EIO, 0, 1, NewSize}}, Failed, THolds::TheOldBytes},
      {"the sync after the cut fails", {{SYS_fsync, -EIO, 2}}, Failed + NotConfirmed, THolds::TheNewBytes},
      {"a content longer than its size", {}, "File too large", THolds::TheOldBytes, true, true},
      {"putting the old bytes back fails too", {SecondWriteFails, OldSizeNotPutBack}, Failed + Damaged,
       THolds::Anything},
      {"the reservation fails and the old size cannot be put back", {{SYS_fallocate, -ENOSPC}, OldSizeNotPutBack},
       "No space left on device" + Damaged, THolds::Anything},
      {"a file the user may write but not read", {SecondWriteFails}, Failed + Damaged, THolds::Anything, false},
      {"a file the user may write but not read, whose first write fails", {WriteOf(First, -EIO)}, Failed,
       THolds::TheOldBytes, false},
      {"an empty file the user may write but not read", {SecondWriteFails}, Failed, THolds::TheOldBytes, false, false,
       0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    if (!C.Readable && ::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("results.csv"), Other = Dir.filePath("other.csv");
    const std::string OldBytes = Patterned(C.OldSize);
    WriteBytes(Name, OldBytes);
    ASSERT_EQ(::link(QFile::encodeName(Name).constData(), QFile::encodeName(Other).constData()), 0);
    if (!C.Readable) {
      ASSERT_EQ(::chmod(QFile::encodeName(Dir.path()).constData(), 0755), 0);
      ASSERT_EQ(::chown(QFile::encodeName(Name).constData(), Nobody, Nobody), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(Name).constData(), 0200), 0);
    }
    const auto Write = [&](TOutputFile& File) {
      File.Write(First);
      File.Write(Second);
      if (C.Longer) File.Write("n");
    };
    EXPECT_EQ(MessageOfSave(C.Faults, Name, NewSize, Write, C.Readable ? ::geteuid() : Nobody), C.Message);
    if (C.Holds != THolds::Anything) {
      const std::string Expected = C.Holds == THolds::TheOldBytes ? OldBytes : First + Second;
      EXPECT_TRUE(ReadBytes(Name) == Expected) << "holds " << ReadBytes(Name).size() << " bytes";
      EXPECT_TRUE(ReadBytes(Other) == Expected);
    }
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"other.csv", "results.csv"}));
  }
}

// A new file that the system fails to write or sync leaves the old file as
// it was; where only the folder's sync fails, after the new file took the
// name, the message says that the file was saved.
TEST(WriteFileSafely, ANewFileThatFailsLeavesTheOldOneOrSaysItWasSaved) {
  const std::string OldBytes = "old content\r\n", NewBytes = "A,1,2\r\n";
  const struct {
    const char* What;
    TFault Fault;
    std::string Message;
    const std::string& Holds;
  } Cases[] = {
      {"a write takes nothing", WriteOf(NewBytes, 0), Failed, OldBytes},
      {"the new file's sync fails", {SYS_fsync, -EIO, 1}, Failed, OldBytes},
      {"the folder's sync fails", {SYS_fsync, -EIO, 2}, Failed + NotConfirmed, NewBytes},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("results.csv");
    WriteBytes(Name, OldBytes);
    const auto Write = [&](TOutputFile& File) { File.Write(NewBytes); };
    EXPECT_EQ(MessageOfSave({C.Fault}, Name, NewBytes.size(), Write), C.Message);
    EXPECT_EQ(ReadBytes(Name), C.Holds);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"results.csv"});
  }
}

// In a shared folder an existing file is opened as any program opens a
// file to save it, which makes an empty one where the file found went
// meanwhile: the save then makes a new file, as where there was none, and
// where that fails, takes the empty one away again.
TEST(WriteFileSafely, AFileThatWentBeforeItWasOpenedIsSavedAsANewOne) {
  const std::string NewBytes = "A,1,2\r\n";
  const struct {
    const char* What;
    bool NoRoom;
    std::string Message;
    QStringList Left;
  } Cases[] = {
      {"the save succeeds", false, "", {"results.csv"}},
      {"the disk has no room for the new file", true, "No space left on device", {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    QTemporaryDir Dir;
    ASSERT_EQ(::chmod(QFile::encodeName(Dir.path()).constData(), 01777), 0);
    const QString Name = Dir.filePath("results.csv");
    const QByteArray EncodedName = QFile::encodeName(Name);
    WriteBytes(Name, "old\r\n");
    const std::function<void()> Remove = [&EncodedName] { ::unlink(EncodedName.constData()); };
    std::vector<TFault> Faults = {{SYS_openat, 0, 1, 2, ExistingFileInASharedFolder, &Remove}};
    if (C.NoRoom) Faults.push_back({SYS_openat, -ENOSPC, 0, 2, O_TMPFILE | O_WRONLY | O_CLOEXEC});
    const auto Write = [&](TOutputFile& File) { File.Write(NewBytes); };
    EXPECT_EQ(MessageOfSave(Faults, Name, NewBytes.size(), Write), C.Message);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), C.Left);
    if (!C.NoRoom) {
      EXPECT_EQ(ReadBytes(Name), NewBytes);
    }
  }
}

// The bytes that this thread has read from files so far.
std::uint64_t BytesReadByThisThread() {
  std::ifstream Io("/proc/thread-self/io");
  std::string Field;
  std::uint64_t Value = 0;
  while (Io >> Field >> Value)
    if (Field == "rchar:") return Value;
  return 0;
}

// A small save over a large file with a second link, written in place,
// reads and keeps only the old bytes that the new content overwrites, and
// not in the program's memory: neither the reads nor the memory grow with
// the old file. Here it has 2 GB, all of them a hole.
TEST(WriteFileSafely, ASmallSaveInPlaceOverALargeFileTakesLittleMemory) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("results.csv"), Other = Dir.filePath("other.csv");
  {
    const TFileDescriptor Sparse(::open(QFile::encodeName(Name).constData(), O_WRONLY | O_CREAT, 0644));
    ASSERT_EQ(::ftruncate(Sparse.Get(), off_t{2} << 30), 0);
  }
  ASSERT_EQ(::link(QFile::encodeName(Name).constData(), QFile::encodeName(Other).constData()), 0);
  std::string Lines;  // 500 result lines
  for (int k = 0; k < 500; ++k) {
    Lines += 'P';
    Lines += std::to_string(k);
    Lines += ",10.5,20.25,-30.125,100.000\r\n";
  }
  ResetPeakMemory();
  const double MemoryBefore = StatusMegabytes("VmHWM");
  const std::uint64_t ReadBefore = BytesReadByThisThread();
  WriteFileSafely(Name, Lines.size(), [&](TOutputFile& File) { File.Write(Lines); });
  EXPECT_LT(BytesReadByThisThread() - ReadBefore, 1u << 20);
  EXPECT_LT(StatusMegabytes("VmHWM") - MemoryBefore, 4.0);
  EXPECT_TRUE(ReadBytes(Other) == Lines);
}

// Where the folder refuses the rename after the new file was written (as a
// security module may), the new file goes and the old one is written in
// place.
TEST(WriteFileSafely, ARenameRefusedAfterTheNewFileWasWrittenIsAWriteInPlace) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("results.csv");
  WriteBytes(Name, "old content, longer than the results\r\n");
  struct stat Before, After;
  ASSERT_EQ(::stat(QFile::encodeName(Name).constData(), &Before), 0);
  bool Renamed = true;
  WithFaults({{SYS_rename, -EPERM}, {SYS_renameat, -EPERM}, {SYS_renameat2, -EPERM}}, [&] {
    Renamed = ::rename(QFile::encodeName(Name).constData(), QFile::encodeName(Dir.filePath("moved")).constData()) == 0;
    WriteFileSafely(Name, 7, [](TOutputFile& File) { File.Write("A,1,2\r\n"); });
  });
  EXPECT_FALSE(Renamed);
  EXPECT_EQ(ReadBytes(Name), "A,1,2\r\n");
  ASSERT_EQ(::stat(QFile::encodeName(Name).constData(), &After), 0);
  EXPECT_EQ(After.st_ino, Before.st_ino);
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"results.csv"});
}

// A save killed while it writes a large file leaves the old file as it was
// and nothing beside it: the new file has no name until it is complete.
TEST(WriteFileSafely, ASaveKilledWhileItWritesLeavesNothingBehind) {
  QTemporaryDir Dir;
  const QString Name = Dir.filePath("results.csv");
  WriteBytes(Name, "old\r\n");
  int Written[2];
  ASSERT_EQ(::pipe(Written), 0);
  const pid_t Saver = ::fork();
  ASSERT_GE(Saver, 0);
  if (Saver == 0) {
    // Writes 20 MB of the results, says so, and waits to be killed.
    try {
      WriteFileSafely(Name, 40 << 20, [&](TOutputFile& File) {
        File.Write(std::string(20 << 20, 'n'));
        static_cast<void>(::write(Written[1], "w", 1));
        ::pause();
      });
    } catch (...) {
    }
    ::_exit(1);
  }
  ::close(Written[1]);
  char Said = 0;
  EXPECT_EQ(::read(Written[0], &Said, 1), 1);
  ::close(Written[0]);
  ::kill(Saver, SIGKILL);
  int Status = 0;
  ASSERT_EQ(::waitpid(Saver, &Status, 0), Saver);
  EXPECT_TRUE(WIFSIGNALED(Status));
  EXPECT_EQ(ReadBytes(Name), "old\r\n");
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"results.csv"});
}

}  // namespace
