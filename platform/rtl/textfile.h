#pragma once
// A text file written line by line, as the suite's processes keep their
// flag and error files. Every failure is an EInOutError naming the file.
#include <string>

namespace rtl {

class TTextFile {
public:
    TTextFile() = default;
    ~TTextFile();
    TTextFile(const TTextFile&) = delete;
    TTextFile& operator=(const TTextFile&) = delete;

    // What Rewrite and Append open: any file the name leads to, or only a
    // regular file named by the path itself (a symbolic link as its last
    // part, a FIFO, a device or a folder is refused at once, without
    // waiting for a FIFO's reader or touching what a link points to).
    enum class Kind { AnyFile, RegularFileOnly };

    void AssignFile(const std::string& name);
    // Creates the file anew (empty) / opens it for appending, creating it
    // when missing. A file already open is closed first.
    void Rewrite(Kind kind = Kind::AnyFile);
    void Append(Kind kind = Kind::AnyFile);
    // One line, ended by LF, in one write call, so that no other writer and
    // no crash of the process can come between its parts. A line that does
    // not go in whole (a full disk) is taken out again: the file is left as
    // it was before it. In a file opened as RegularFileOnly (which is read
    // back), a line that follows one cut short by a killed writer starts a
    // line of its own. Fails on a closed file.
    void WriteLn(const std::string& line);
    // Fails when the file is not open or the close reports an error.
    void CloseFile();

private:
    void Open(bool truncate, Kind kind);
    std::string name_;
    int fd_ = -1;
    bool regular_ = false;  // lines that failed can be taken out again
    bool readable_ = false; // the last byte can be read back
};

} // namespace rtl
