#pragma once
// A file-size limit on the test process while it lives: a write past it fails with EFBIG (the signal it
// would raise is ignored meanwhile), as a full disk would refuse it.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace testsupport
{

class FileSizeLimit
{
  public:
    explicit FileSizeLimit(rlim_t bytes) : signal_(std::signal(SIGXFSZ, SIG_IGN))
    {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_), 0);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, signal_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

  private:
    rlimit saved_{};
    void (*signal_)(int);
};

} // namespace testsupport
