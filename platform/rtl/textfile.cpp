#include "platform/rtl/textfile.h"

#include <cerrno>
#include <cstring>

#include "platform/rtl/exceptions.h"

namespace rtl {

namespace {
std::string Reason() {
    return errno ? std::string(": ") + std::strerror(errno) : std::string();
}
} // namespace

TTextFile::~TTextFile() {
    if (file_) std::fclose(file_);
}

void TTextFile::AssignFile(const std::string& name) {
    if (file_) throw EInOutError("I/O error: file " + name_ + " is still open");
    name_ = name;
}

void TTextFile::Open(const char* mode) {
    if (name_.empty()) throw EInOutError("I/O error: no file name assigned");
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    errno = 0;
    file_ = std::fopen(name_.c_str(), mode);
    if (!file_) throw EInOutError("I/O error: cannot open " + name_ + Reason());
}

void TTextFile::Rewrite() {
    Open("w");
}

void TTextFile::Append() {
    Open("a");
}

void TTextFile::WriteLn(const std::string& line) {
    if (!file_) throw EInOutError("I/O error 103: file " + name_ + " not open for output");
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
        std::fputc('\n', file_) == EOF || std::fflush(file_) != 0)
        throw EInOutError("I/O error: cannot write to " + name_ + Reason());
}

void TTextFile::CloseFile() {
    if (!file_) throw EInOutError("I/O error 103: file " + name_ + " not open");
    errno = 0;
    const int rc = std::fclose(file_);
    file_ = nullptr;
    if (rc != 0) throw EInOutError("I/O error: cannot close " + name_ + Reason());
}

} // namespace rtl
