#pragma once

#include <QtGlobal>

#include <chrono>

namespace testsupport
{

// Counters of the work this process did, for tests that must tell "does the work once" or "refuses at
// once" apart from "does it again and again" without timing it on the wall clock: another build on the
// same machine slows the wall clock of a test many times over, but not the bytes it reads, and hardly
// its own processor time.

// The bytes the process has read through read() and its kin so far (rchar of /proc/self/io, any file or
// pipe); fails the test and returns -1 when the kernel does not count them.
qint64 BytesReadByProcess();
// The same for the bytes written through write() and its kin (wchar).
qint64 BytesWrittenByProcess();

// The processor time all threads of the process have used so far.
std::chrono::nanoseconds ProcessCpuTime();

// The bytes of the heap in use now (glibc's count; 0 where a sanitizer's allocator keeps its own): what a
// structure holds is the difference of two readings around its making.
qint64 HeapInUse();

} // namespace testsupport
