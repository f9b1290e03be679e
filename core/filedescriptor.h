#pragma once
// An open file of the system, by its descriptor, closed when its owner goes
// (an error that leaves a reader or writer included).
#include <unistd.h>

#include <utility>

class TFileDescriptor {
public:
  // Takes over Descriptor; -1 (a failed open) owns nothing.
  explicit TFileDescriptor(int Descriptor) noexcept : FDescriptor(Descriptor) {}
  ~TFileDescriptor() {
    if (FDescriptor >= 0) ::close(FDescriptor);
  }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  TFileDescriptor(TFileDescriptor&& Other) noexcept : FDescriptor(Other.Release()) {}
  TFileDescriptor& operator=(TFileDescriptor&& Other) noexcept {
    if (this != &Other) {
      if (FDescriptor >= 0) ::close(FDescriptor);
      FDescriptor = Other.Release();
    }
    return *this;
  }

  int Get() const noexcept { return FDescriptor; }
  // Hands the descriptor over to the caller, who closes it (to see whether
  // the close fails); this object then owns nothing.
  int Release() noexcept { return std::exchange(FDescriptor, -1); }

private:
  int FDescriptor;
};
