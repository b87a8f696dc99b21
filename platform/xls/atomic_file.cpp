/*
 * Collects output in a memory buffer, writes it to a temporary file and gives that file its final
 * name in Commit. Errors leave through Fail as EInOutError with the path and the system's reason.
 * Until Commit succeeds the destructor removes the temporary file, so a caller gives up an export
 * simply by letting the object go.
 */
#include "platform/xls/atomic_file.h"

#include "platform/rtl/exceptions.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xls {

namespace {
constexpr size_t kBufferSize = 1 << 16;

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
    if (path_.empty() || path_.back() == '/') Fail("Cannot create file", EISDIR);
    // The same folder means the same file system, which rename needs. "out/a.xls" gives
    // "out/.a.xls.XXXXXX", and mkstemp replaces the X's in place, so temp_ then holds the real
    // name.
    temp_ = FolderOf(path_) + "/." + NameOf(path_) + ".XXXXXX";
    fd_ = ::mkstemp(temp_.data());
    if (fd_ < 0) {
        // Saved first, because later calls may change errno.
        int err = errno;
        temp_.clear();
        Fail("Cannot create file", err);
    }
    buffer_.reserve(kBufferSize);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFile::Fail(const std::string& what, int err) {
    throw rtl::EInOutError(what + " \"" + path_ + "\". " + std::strerror(err));
}

void AtomicFile::Write(const uint8_t* data, size_t size) {
    // Flushing before a block that does not fit keeps the bytes in order.
    if (buffer_.size() + size > kBufferSize) Flush();
    // Large blocks skip the buffer, which is empty here: with anything in it, the sum above would
    // have exceeded kBufferSize.
    if (size >= kBufferSize) {
        while (size > 0) {
            ssize_t n = ::write(fd_, data, size);
            if (n < 0) {
                if (errno == EINTR) continue;
                Fail("Cannot write file", errno);
            }
            data += n;
            size -= static_cast<size_t>(n);
        }
        return;
    }
    buffer_.insert(buffer_.end(), data, data + size);
}

void AtomicFile::Flush() {
    const uint8_t* p = buffer_.data();
    size_t left = buffer_.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("Cannot write file", errno);
        }
        // write may take fewer bytes than asked, so the loop goes on with the rest.
        p += n;
        left -= static_cast<size_t>(n);
    }
    buffer_.clear();
}

void AtomicFile::Commit() {
    Flush();
    // mkstemp creates the file private to its owner; an export gets the
    // permissions of any file the user creates.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
    // close can report a late write error, so it comes before the rename. fd_ is reset either way
    // to keep the destructor from closing it twice.
    if (::close(fd_) != 0) {
        fd_ = -1;
        Fail("Cannot write file", errno);
    }
    fd_ = -1;
    if (::rename(temp_.c_str(), path_.c_str()) != 0) Fail("Cannot create file", errno);
    // Set only after the rename, so that a failed one still has the temporary file removed.
    committed_ = true;
}

} // namespace xls
