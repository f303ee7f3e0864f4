#pragma once
#include "platform/file.h"

namespace tessaron {

// A file descriptor closed when it goes out of scope; -1 holds nothing.
class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(const OwnedFd&) = delete;  // owns the descriptor
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() {
    if (fd_ >= 0) platform::close_file(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace tessaron
