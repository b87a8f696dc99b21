#pragma once
// A text file written line by line, as the suite's processes keep their
// flag and error files. Every failure is an EInOutError naming the file.
#include <cstdio>
#include <string>

namespace rtl {

class TTextFile {
public:
    TTextFile() = default;
    ~TTextFile();
    TTextFile(const TTextFile&) = delete;
    TTextFile& operator=(const TTextFile&) = delete;

    void AssignFile(const std::string& name);
    // Creates the file anew (empty) / opens it for appending, creating it
    // when missing. A file already open is closed first.
    void Rewrite();
    void Append();
    // One line, ended by LF, written through at once so that a crash of the
    // process keeps every line written before it. Fails on a closed file.
    void WriteLn(const std::string& line);
    // Fails when the file is not open or the close reports an error.
    void CloseFile();

private:
    void Open(const char* mode);
    std::string name_;
    std::FILE* file_ = nullptr;
};

} // namespace rtl
