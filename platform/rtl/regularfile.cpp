#include "platform/rtl/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rtl {

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "not a regular file (a folder)";
    if (S_ISFIFO(mode)) return "not a regular file (a FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "not a regular file (a device)";
    if (S_ISSOCK(mode)) return "not a regular file (a socket)";
    return "not a regular file";
}

// A size as the messages give it: "1 MB", "64 MB", "512 KB", "100 bytes".
std::string SizeText(size_t bytes) {
    constexpr size_t kKb = 1024, kMb = 1024 * 1024;
    if (bytes >= kMb && bytes % kMb == 0) return std::to_string(bytes / kMb) + " MB";
    if (bytes >= kKb && bytes % kKb == 0) return std::to_string(bytes / kKb) + " KB";
    return std::to_string(bytes) + " bytes";
}

} // namespace

std::string RegularFileRead::reason(size_t maxBytes) const {
    switch (status) {
    case Ok:
        return {};
    case CannotOpen:
    case ReadFailed:
        return std::strerror(error);
    case NotRegular:
        return kind;
    case TooLarge:
        return "larger than " + SizeText(maxBytes);
    }
    return {};
}

RegularFileRead ReadRegularFile(const std::string& path, size_t maxBytes) {
    RegularFileRead r;
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        r.status = RegularFileRead::CannotOpen;
        r.error = errno;
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.status = RegularFileRead::ReadFailed;
        r.error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        r.status = RegularFileRead::NotRegular;
        r.kind = KindOf(st.st_mode);
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        r.status = RegularFileRead::TooLarge;
    } else {
        r.bytes.reserve(static_cast<size_t>(st.st_size));
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                r.status = RegularFileRead::ReadFailed;
                r.error = errno;
                break;
            }
            if (n == 0) break;
            // A file that grows while it is read is cut off at the limit, not followed.
            if (r.bytes.size() + static_cast<size_t>(n) > maxBytes) {
                r.status = RegularFileRead::TooLarge;
                break;
            }
            r.bytes.append(buf, static_cast<size_t>(n));
        }
        if (!r.ok()) r.bytes.clear();
    }
    ::close(fd);
    return r;
}

} // namespace rtl
