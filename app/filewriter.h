#pragma once
// The one way the program writes a file the user saves (the result file and
// the map's JPEG image), so that a failed save never costs the user the file
// that was there, and a save leaves the file what it was: the same type,
// owner, group, links and permissions, with new content.
//
// A new file, or an existing one that only this name links to, is written
// as a temporary file in the target's folder; every write, the sync to the
// disk and the close are checked, and only then does the temporary file take
// the target's place by a rename, which is then synced in the folder too.
// It gets the old file's owner, group and permissions first, or for a new
// file those that the system gives a new file. A symbolic link is followed
// to the file it names, which is made where it does not exist yet: the link
// stays.
//
// Where a new file cannot take the old one's place, the old file is written
// in place: a file with more links than this name, a folder that takes no
// new file or lets no other file replace this one (a sticky folder), an
// owner or group that the user may not give a file. Its new size is then
// reserved on the disk before the first old byte is overwritten, so that a
// disk without the room fails before anything is lost.
//
// A target that is no regular file (a device, a pipe) is written into, never
// replaced. An existing file that the user may not write is not written.
#include <QString>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/errors.h"
#include "core/filedescriptor.h"

// A save that failed, with the system's reason as its message ("No space
// left on device"). Creating tells whether the file could not even be
// made, or failed while it was written.
class EFileWriteError : public EInOutError {
public:
  EFileWriteError(int Error, bool Creating);
  const bool Creating;
};

// A file open for writing, closed when the scope ends without Close().
class TOutputFile {
public:
  explicit TOutputFile(int Descriptor) : FFile(Descriptor) {}

  // Every byte, or EFileWriteError: a short write is retried, a failed one
  // (a full disk among them) is an error.
  void Write(std::string_view Bytes);
  // Room for Size bytes from the start of the file, taken on the disk now;
  // EFileWriteError, with the file as it was, when the disk has not got it.
  void Reserve(std::uint64_t Size);
  // Cuts the file where the writing stands: nothing of a longer old content
  // stays behind.
  void CutHere();
  // The data on the disk and the file closed; a file system that reports a
  // failed write only now is caught here.
  void Close();
  int Descriptor() const noexcept { return FFile.Get(); }

private:
  TFileDescriptor FFile;
};

// Writes the file FileName, whose content Write writes through the file it
// is given: Size bytes, which an in-place write reserves first. Raises
// EFileWriteError; an existing file is then as it was.
void WriteFileSafely(const QString& FileName, std::uint64_t Size, const std::function<void(TOutputFile&)>& Write);
