// The file writer itself, where a test needs the writing in its hands: a
// disk that fails part way through an in-place write, and a save killed
// while it writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <string>
#include <sys/fsuid.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/filewriter.h"
#include "core/errors.h"
#include "tests/app/test_files.h"

namespace {

// A system call that fails, with Error: every call, or only those whose
// third argument (the byte count of a write) is Count.
struct TFailingCall {
  long Call;
  int Error;
  std::uint32_t Count = 0;  // 0: every call
};

// Runs Action on a thread of its own, on which the system fails the calls
// Failing, as a failing disk or a folder that refuses would.
void WithFailingCalls(const std::vector<TFailingCall>& Failing, const std::function<void()>& Action) {
  std::vector<sock_filter> Filter = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  for (const TFailingCall& F : Failing) {
    const auto Fail = static_cast<std::uint32_t>(SECCOMP_RET_ERRNO | F.Error);
    Filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    Filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(F.Call), 0,
                                       static_cast<std::uint8_t>(F.Count ? 3 : 1)));
    if (F.Count) {
      Filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])));
      Filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F.Count, 0, 1));
    }
    Filter.push_back(BPF_STMT(BPF_RET | BPF_K, Fail));
  }
  Filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  std::thread Thread([&] {
    // The filter stays with this thread alone, and ends with it.
    const sock_fprog Program{static_cast<unsigned short>(Filter.size()), Filter.data()};
    ASSERT_EQ(::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
    ASSERT_EQ(::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &Program), 0) << std::strerror(errno);
    Action();
  });
  Thread.join();
}

// The ordinary user whose rights a case takes: nobody.
constexpr uid_t Nobody = 65534;

// A write in place (here: a file with a second link) that fails part way
// puts the old bytes back and the old size: nothing of the new content, and
// no zeros of the room reserved for it, stays. Where they cannot be put
// back, or the user may write the file but not read it, the message says
// that the file may be damaged.
TEST(WriteFileSafely, AWriteInPlaceThatFailsPartWayPutsTheOldFileBack) {
  const std::string OldBytes(10000, 'o');
  const std::string First(6000, 'n'), Second(5000, 'n');  // the second one fails
  const std::string Failed = "Input/output error";
  const std::string Damaged = Failed + "; the old content could not be put back, so the file may be damaged";
  const struct {
    const char* What;
    bool RestoringFails;
    bool Readable;
    std::string Message;
  } Cases[] = {
      {"the old bytes put back", false, true, Failed},
      {"putting them back fails too", true, true, Damaged},
      {"a file the user may write but not read", false, false, Damaged},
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
    std::vector<TFailingCall> Failing = {{SYS_write, EIO, static_cast<std::uint32_t>(Second.size())}};
    if (C.RestoringFails) Failing.push_back({SYS_pwrite64, EIO});
    WithFailingCalls(Failing, [&] {
      if (!C.Readable) ::setfsuid(Nobody);
      try {
        WriteFileSafely(Name, First.size() + Second.size(), [&](TOutputFile& File) {
          File.Write(First);
          File.Write(Second);
        });
      } catch (const EInOutError& E) {
        Message = E.Message();
      }
    });
    EXPECT_EQ(Message, C.Message);
    if (C.Message == Failed) {
      EXPECT_TRUE(ReadBytes(Name) == OldBytes) << "holds " << ReadBytes(Name).size() << " bytes";
      EXPECT_TRUE(ReadBytes(Other) == OldBytes);
    }
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"other.csv", "results.csv"}));
  }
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
  WithFailingCalls({{SYS_rename, EPERM}, {SYS_renameat, EPERM}, {SYS_renameat2, EPERM}}, [&] {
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
