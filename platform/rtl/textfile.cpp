#include "platform/rtl/textfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/rtl/exceptions.h"

namespace rtl {

namespace {

std::string Reason(int err) {
    return err ? std::string(": ") + std::strerror(err) : std::string();
}

// What a path names when it is no regular file, in a refusal's words.
const char* KindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

// Writers of one file take turns for a line, so that taking a failed line
// out again never takes another writer's line with it.
class LineLock {
public:
    explicit LineLock(int fd, bool take) : fd_(take ? fd : -1) {
        if (fd_ >= 0)
            while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~LineLock() {
        if (fd_ >= 0) flock(fd_, LOCK_UN);
    }
    LineLock(const LineLock&) = delete;
    LineLock& operator=(const LineLock&) = delete;

private:
    int fd_;
};

} // namespace

TTextFile::~TTextFile() {
    if (fd_ >= 0) ::close(fd_);
}

void TTextFile::AssignFile(const std::string& name) {
    if (fd_ >= 0) throw EInOutError("I/O error: file " + name_ + " is still open");
    name_ = name;
}

void TTextFile::Open(bool truncate, Kind kind) {
    if (name_.empty()) throw EInOutError("I/O error: no file name assigned");
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    const bool regularOnly = kind == Kind::RegularFileOnly;
    const auto refuse = [&](mode_t mode) {
        throw EInOutError("I/O error: " + name_ + " is not a regular file (it is " + KindOf(mode) +
                          ")");
    };
    struct stat st {};
    // A name that is there already and is no regular file is refused before
    // it is opened at all: opening a FIFO waits for its reader, opening a
    // device may act on it.
    if (regularOnly && ::lstat(name_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) refuse(st.st_mode);

    int flags = O_CREAT | O_CLOEXEC | O_NOCTTY;
    if (regularOnly)
        // Read as well, to see how the file ends; not blocking and not
        // following a link, for what is planted between the check above and
        // the open.
        flags |= O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK;
    else
        flags |= O_WRONLY | (truncate ? O_TRUNC : O_APPEND);
    int fd = ::open(name_.c_str(), flags, 0666);
    bool readable = regularOnly;
    if (fd < 0 && regularOnly && errno == EACCES) {
        // A file this process may write but not read: without the check of
        // its last byte.
        fd = ::open(name_.c_str(), (flags & ~O_RDWR) | O_WRONLY, 0666);
        readable = false;
    }
    if (fd < 0) {
        const int err = errno;
        if (regularOnly && ::lstat(name_.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            refuse(st.st_mode);
        throw EInOutError("I/O error: cannot open " + name_ + Reason(err));
    }
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throw EInOutError("I/O error: cannot open " + name_ + Reason(err));
    }
    if (regularOnly && !S_ISREG(st.st_mode)) {
        ::close(fd);
        refuse(st.st_mode);
    }
    if (regularOnly) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (regularOnly && truncate && ::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        throw EInOutError("I/O error: cannot open " + name_ + Reason(err));
    }
    fd_ = fd;
    regular_ = S_ISREG(st.st_mode);
    readable_ = readable;
}

void TTextFile::Rewrite(Kind kind) {
    Open(true, kind);
}

void TTextFile::Append(Kind kind) {
    Open(false, kind);
}

void TTextFile::WriteLn(const std::string& line) {
    if (fd_ < 0) throw EInOutError("I/O error 103: file " + name_ + " not open for output");
    LineLock lock(fd_, regular_);
    std::string text;
    text.reserve(line.size() + 2);
    off_t before = -1;
    struct stat st {};
    if (regular_ && ::fstat(fd_, &st) == 0) {
        before = st.st_size;
        // A writer killed in the middle of a long line leaves it without its
        // end: this line does not join it.
        char last = '\n';
        if (readable_ && before > 0 && ::pread(fd_, &last, 1, before - 1) == 1 && last != '\n')
            text += '\n';
    }
    text += line;
    text += '\n';
    ssize_t written;
    do
        written = ::write(fd_, text.data(), text.size());
    while (written < 0 && errno == EINTR);
    if (written == static_cast<ssize_t>(text.size())) return;
    // A short write sets no error: it is the disk's or the file size limit's.
    const std::string why = written < 0 ? Reason(errno)
                                        : ": only " + std::to_string(written) + " of " +
                                              std::to_string(text.size()) + " bytes written";
    if (before >= 0 && written > 0 && ::ftruncate(fd_, before) != 0)
        throw EInOutError("I/O error: cannot write to " + name_ + why +
                          ", and the part written stays" + Reason(errno));
    throw EInOutError("I/O error: cannot write to " + name_ + why);
}

void TTextFile::CloseFile() {
    if (fd_ < 0) throw EInOutError("I/O error 103: file " + name_ + " not open");
    const int rc = ::close(fd_);
    const int err = errno;
    fd_ = -1;
    if (rc != 0) throw EInOutError("I/O error: cannot close " + name_ + Reason(err));
}

} // namespace rtl
