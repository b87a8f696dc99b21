#pragma once
// Readers that share no code with the writer, to read exported workbooks
// back: python3-xlrd (through xls_dump.py) and LibreOffice Calc's
// conversion to CSV.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace xlstest {

struct ReadCell {
    std::string kind; // text, number, blank
    std::string value;
    std::map<std::string, std::string> attrs;
    double Number() const { return std::stod(value); }
};

struct ReadRange {
    int firstRow, firstCol, lastRow, lastCol;
    bool operator==(const ReadRange&) const = default;
    bool operator<(const ReadRange& o) const {
        return std::tie(firstRow, firstCol, lastRow, lastCol) <
               std::tie(o.firstRow, o.firstCol, o.lastRow, o.lastCol);
    }
};

struct ReadSheet {
    std::string name;
    int rows = 0, cols = 0;
    std::map<std::pair<int, int>, ReadCell> cells;
    std::vector<ReadRange> merges;
    std::map<int, int> widths;  // 1/256 character
    std::map<int, int> heights; // twips
    std::set<int> hiddenRows;
    // Page setup: the paper's number, the scale in percent, the orientation,
    // margins in inches by side, the rows that start a printed page, and
    // whether printing fits the sheet to the paper's width.
    int paper = 0, scale = 0;
    bool portrait = true, fitToWidth = false;
    std::map<std::string, double> margins;
    std::vector<int> rowBreaks;
    const ReadCell* At(int row, int col) const {
        auto it = cells.find({row, col});
        return it == cells.end() ? nullptr : &it->second;
    }
};

struct ReadBook {
    std::vector<ReadSheet> sheets;
};

std::string DebianPython();
// Reads with xlrd; fails the calling test (ADD_FAILURE) when xlrd refuses.
// With `edgesOnly`, only the first four and last two rows of each sheet.
ReadBook ReadWithXlrd(const std::string& path, bool edgesOnly = false);
// Size and Adler-32 sum ("SIZE SUM") of one stream read by xlrd's container reader, plus the
// lines it logged (empty when it had no complaint).
std::string ReadStreamWithXlrd(const std::string& path, const std::string& stream);

// The LibreOffice program, or empty when it is not installed.
std::string LibreOffice();
// The first sheet as CSV rows (UTF-8, comma separated), or nullopt when
// LibreOffice failed to convert.
std::optional<std::vector<std::vector<std::string>>> ReadWithLibreOffice(const std::string& path);
// Converts to another format (e.g. "ods") into `outDir`; the path written or empty.
std::string ConvertWithLibreOffice(const std::string& path, const std::string& format,
                                   const std::string& outDir);

// Runs a shell command, returns its standard output; `status` gets the exit code.
std::string Run(const std::string& command, int* status = nullptr);
std::string SourceDir();
std::string TempDir(const std::string& tag);

} // namespace xlstest
