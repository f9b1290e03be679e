#pragma once
// The one way the program writes a file the user saves (the result file and
// the map's JPEG image), so that a failed save never costs the user the file
// that was there, and a save leaves the file what it was: the same type,
// owner, group, links, permissions and extended attributes (its access list
// among them), with new content.
//
// The name is looked up one folder at a time, and a symbolic link is
// followed only where the kernel's rule for links in shared folders lets it
// be followed: a link in a sticky folder that everybody may write belongs to
// the folder's owner or to the user who saves, or the save is refused
// ("Permission denied") and nothing changes. A link is followed to the file
// it names, which is made where it does not exist yet: the link stays. The
// folder found stays open, so a link put in a folder's place afterwards
// changes nothing, and the file itself is opened without following a link.
//
// A new file, or an existing one that only this name links to, is written
// as a new file in the target's folder; every write and the sync to the disk
// are checked, and only then does the new file take the target's place, the
// folder's entries then synced too. Where the file system makes files
// without a name, the new file has none until it is complete, so that a save
// cut short, even by a kill, leaves nothing behind. It gets the old file's
// owner, group, extended attributes and permissions first, or for a new file
// those that the system gives a new file.
//
// Where a new file cannot take the old one's place, the old file is written
// in place: a file with more links than this name, a folder that takes no
// new file or lets no other file replace this one (a sticky or append-only
// folder, a file mounted on its name), an owner, group or attribute that the
// user may not give a file, a disk without room for a second copy or a new
// file. Its new size is then reserved on the disk, and the old bytes that
// the new content overwrites (never more than its size) copied aside, before
// the first old byte is overwritten, so that a disk without the room fails
// before anything is lost. The copy is a file without a name, which goes
// with the program even when it is killed: beside the file, or in the
// system's temporary folder where that disk takes none or has no room for
// it, or in memory where neither does. The new content is on the disk before the rest of a longer
// old file is cut away; a write that fails before that puts the copied
// bytes back, and the old size. Where even that fails, or the user may write
// the file but not read it, the message says that the file may be damaged.
// A crash in the middle of an in-place write cannot be undone.
//
// Where the system reports a failure only after the file holds the new
// content (the sync of the folder's entries, or of the cut), the message
// says that the file was saved, but not confirmed to be on the disk.
//
// An existing target in a sticky folder is opened as any program opens a
// file to write it, so that the system's rules for files and pipes that
// another user made in a shared folder (fs.protected_regular,
// fs.protected_fifos) apply: where they refuse, the save fails with
// "Permission denied" and nothing changes.
//
// A target that is no regular file (a device, a pipe) is written into, never
// replaced. An existing file that the user may not write is not written.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/filedescriptor.h"

// A save that failed, with the system's reason as its message ("No space
// left on device"). Creating tells whether the file could not even be
// made, or failed while it was written; Error is the system's error number.
class EFileWriteError : public EInOutError {
public:
  EFileWriteError(int Error, bool Creating);
  // The same with a message of its own.
  EFileWriteError(int Error, bool Creating, std::string Message);
  const int Error;
  const bool Creating;
};

// A file open for writing from its start, closed when it goes without
// Close(). The content of a save is written through it.
class TOutputFile {
public:
  explicit TOutputFile(int Descriptor) : FFile(Descriptor) {}
  virtual ~TOutputFile() = default;
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  // Every byte, or EFileWriteError: a short write is retried, a failed one
  // (a full disk among them) is an error.
  virtual void Write(std::string_view Bytes);
  // The data on the disk; a file system that reports a failed write only
  // now is caught here.
  void Sync();
  // The file closed; with Sync() first, nothing is left for the close to
  // report.
  void Close();
  int Descriptor() const noexcept { return FFile.Get(); }

private:
  TFileDescriptor FFile;
};

// Writes the file FileName, whose content Write writes through the file it
// is given: Size bytes, which an in-place write reserves first and takes no
// more of ("File too large"), as their old bytes were not kept. Write may be
// called a second time, from the start, when the file is written in place
// after a new file found no room. Raises EFileWriteError; an existing file is
// then as it was, unless the message says otherwise.
void WriteFileSafely(const QString& FileName, std::uint64_t Size, const std::function<void(TOutputFile&)>& Write);
