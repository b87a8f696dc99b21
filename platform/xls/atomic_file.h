#pragma once
// A file written under a temporary name in its own folder and renamed into
// place when complete, so that readers never see half a file and a failed
// export leaves nothing behind (and an older file at that path untouched).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xls {

class AtomicFile {
public:
    // Creates the temporary file; rtl::EInOutError naming `path` when the
    // folder cannot be written.
    explicit AtomicFile(std::string path);
    ~AtomicFile(); // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(const uint8_t* data, size_t size);
    // Flushes, closes and renames onto the final path.
    void Commit();

private:
    void Flush();
    [[noreturn]] void Fail(const std::string& what, int err);

    std::string path_;
    std::string temp_;
    int fd_ = -1;
    bool committed_ = false;
    std::vector<uint8_t> buffer_;
};

} // namespace xls
