// The file writer itself, where a test needs the writing in its hands: a
// disk that fails at a chosen moment of a save, a save over a large file,
// and a save killed while it writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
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
// it is -errno, without doing anything.
struct TFault {
  long Call;
  long Returns;
  int Nth = 0;
  int Argument = -1;
  std::uint64_t Value = 0;
};

// Answers the call of the system that Notes reports: with the first of
// Faults that it is, counting in Seen the calls that each could be; else
// the system makes it.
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
    Response.flags = 0;
    if (F.Returns < 0) Response.error = static_cast<std::int32_t>(F.Returns);
    else Response.val = F.Returns;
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
  std::promise<int> Listener;
  std::thread Answering([&, Made = Listener.get_future()]() mutable {
    const TFileDescriptor Notes(Made.get());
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
    const int Notes = Filtered ? static_cast<int>(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER,
                                                            SECCOMP_FILTER_FLAG_NEW_LISTENER, &Program))
                               : -1;
    const int Error = errno;
    Listener.set_value(Notes);
    ASSERT_GE(Notes, 0) << std::strerror(Error);
    Action();
  });
  Acting.join();
  ASSERT_EQ(::write(StopWriter.Get(), "s", 1), 1);
  Answering.join();
}

// The ordinary user whose rights a case takes: nobody.
constexpr uid_t Nobody = 65534;

// What a case expects of the file after the save.
enum class THolds { TheOldBytes, TheNewBytes, Anything };

const std::string Failed = "Input/output error";
const std::string Damaged = "; the old content could not be put back, so the file may be damaged";
const std::string NotConfirmed = "; the file was saved, but the system could not confirm that it is on the disk";

// A write in place (here: a file with a second link) that fails at any step
// before the new content is on the disk puts the old bytes back and the old
// size: nothing of the new content, no zeros of the room reserved for it
// and none in place of old bytes that a failed read did not get. Where they
// cannot be put back, or bytes of a file that the user may write but not
// read were overwritten, the message says that the file may be damaged;
// where the system fails only after the new content is on the disk and the
// file cut, that the file was saved.
TEST(WriteFileSafely, AWriteInPlaceThatFailsPartWayPutsTheOldFileBack) {
  const std::string OldBytes(2 << 20, 'o');
  // Their old bytes take a block and a part of one: the copy reads twice.
  const std::string First((1 << 20) + 1000, 'n'), Second(5000, 'n');
  const std::uint64_t NewSize = First.size() + Second.size();
  const TFault SecondWriteFails{SYS_write, -EIO, 2};
  const TFault OldSizeNotPutBack{SYS_ftruncate, -EIO, 0, 1, OldBytes.size()};
  const struct {
    const char* What;
    std::vector<TFault> Faults;
    bool Readable;
    std::string Message;
    THolds Holds;
  } Cases[] = {
      {"the second write fails", {SecondWriteFails}, true, Failed, THolds::TheOldBytes},
      {"the second write takes nothing", {{SYS_write, 0, 2}}, true, Failed, THolds::TheOldBytes},
      {"the read of the old bytes fails at the first block", {{SYS_pread64, -EIO, 1}}, true, Failed,
       THolds::TheOldBytes},
      {"the read of the old bytes fails at a later block", {{SYS_pread64, -EIO, 2}}, true, Failed,
       THolds::TheOldBytes},
      {"the sync before the cut fails", {{SYS_fsync, -EIO, 1}}, true, Failed, THolds::TheOldBytes},
      {"the cut fails", {{SYS_ftruncate, -EIO, 0, 1, NewSize}}, true, Failed, THolds::TheOldBytes},
      {"the sync after the cut fails", {{SYS_fsync, -EIO, 2}}, true, Failed + NotConfirmed, THolds::TheNewBytes},
      {"putting the old bytes back fails too", {SecondWriteFails, OldSizeNotPutBack}, true, Failed + Damaged,
       THolds::Anything},
      {"the reservation fails and the old size cannot be put back", {{SYS_fallocate, -ENOSPC}, OldSizeNotPutBack},
       true, "No space left on device" + Damaged, THolds::Anything},
      {"a file the user may write but not read", {SecondWriteFails}, false, Failed + Damaged, THolds::Anything},
      {"a file the user may write but not read, whose first write fails", {{SYS_write, -EIO, 1}}, false, Failed,
       THolds::TheOldBytes},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    if (!C.Readable && ::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("results.csv"), Other = Dir.filePath("other.csv");
    WriteBytes(Name, OldBytes);
    ASSERT_EQ(::link(QFile::encodeName(Name).constData(), QFile::encodeName(Other).constData()), 0);
    if (!C.Readable) {
      ASSERT_EQ(::chmod(QFile::encodeName(Dir.path()).constData(), 0755), 0);
      ASSERT_EQ(::chown(QFile::encodeName(Name).constData(), Nobody, Nobody), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(Name).constData(), 0200), 0);
    }
    std::string Message;
    WithFaults(C.Faults, [&] {
      if (!C.Readable) ::setfsuid(Nobody);
      try {
        WriteFileSafely(Name, NewSize, [&](TOutputFile& File) {
          File.Write(First);
          File.Write(Second);
        });
      } catch (const EInOutError& E) {
        Message = E.Message();
      }
    });
    EXPECT_EQ(Message, C.Message);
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
      {"a write takes nothing", {SYS_write, 0, 1}, Failed, OldBytes},
      {"the new file's sync fails", {SYS_fsync, -EIO, 1}, Failed, OldBytes},
      {"the folder's sync fails", {SYS_fsync, -EIO, 2}, Failed + NotConfirmed, NewBytes},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("results.csv");
    WriteBytes(Name, OldBytes);
    std::string Message;
    WithFaults({C.Fault}, [&] {
      try {
        WriteFileSafely(Name, NewBytes.size(), [&](TOutputFile& File) { File.Write(NewBytes); });
      } catch (const EInOutError& E) {
        Message = E.Message();
      }
    });
    EXPECT_EQ(Message, C.Message);
    EXPECT_EQ(ReadBytes(Name), C.Holds);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"results.csv"});
  }
}

// A small save over a large file with a second link, written in place,
// costs a few bytes of memory, not the old file's size: only the old bytes
// that the new content overwrites are kept, and not in the program's
// memory. Here the old file has 2 GB, all of them a hole.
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
  const double Before = StatusMegabytes("VmHWM");
  WriteFileSafely(Name, Lines.size(), [&](TOutputFile& File) { File.Write(Lines); });
  EXPECT_LT(StatusMegabytes("VmHWM") - Before, 4.0);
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
