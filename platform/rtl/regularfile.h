#pragma once
// Reading a whole file that a user or an installation names: only a regular file of at most a
// stated size is read. A FIFO would block the reader until a writer comes, a device such as
// /dev/zero reads without end and a huge file costs its size in memory, so each is refused
// before anything is read. The file is opened without blocking (O_NONBLOCK) and checked on the
// opened descriptor (fstat), so a name swapped between the check and the read changes nothing.
#include <cstddef>
#include <string>

namespace rtl {

struct RegularFileRead {
    enum Status { Ok, CannotOpen, NotRegular, TooLarge, ReadFailed };
    Status status = Ok;
    int error = 0;         // errno of CannotOpen and ReadFailed
    const char* kind = ""; // what a NotRegular file is instead
    std::string bytes;     // the whole file when Ok, else empty
    bool ok() const { return status == Ok; }
    // Why the file was not read, in a few words ("not a regular file (a FIFO)",
    // "larger than 1 MB", "No such file or directory"); empty when it was.
    std::string reason(size_t maxBytes) const;
};

RegularFileRead ReadRegularFile(const std::string& path, size_t maxBytes);

} // namespace rtl
