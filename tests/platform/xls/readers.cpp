/*
 * Runs outside programs through the shell and turns what they print or write into plain structures
 * that tests can compare. For xlrd, a Python script prints tab-separated lines, which are split
 * and then sorted by their first field into sheets, cells and page settings. For LibreOffice, the
 * workbook is converted in a scratch directory and the resulting CSV is parsed here. A workbook
 * that cannot be read or converted marks the running test as failed, so the readers have to be
 * called from within a test.
 */
#include "tests/platform/xls/readers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace xlstest {

namespace fs = std::filesystem;

namespace {

// Single quotes stop the shell from expanding anything but cannot hold a quote themselves, so each
// one closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Splits at tabs and undoes the backslash escapes that let a field hold a tab or a line break. Any
// other escaped character stands for itself, and a lone backslash at the end of the line is kept.
// Empty fields count, so the result has at least one element.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> parts;
    std::string cur;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\t') {
            parts.push_back(cur);
            cur.clear();
        } else if (c == '\\' && i + 1 < line.size()) {
            char n = line[++i];
            cur += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

// Walks the text once, with quoted telling whether commas and line breaks are data or separators.
// Carriage returns outside quotes are dropped, and an empty line gives a row of one empty field.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false, any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
            any = true;
        } else if (c == '\n') {
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            any = false;
        } else if (c != '\r') {
            field += c;
            any = true;
        }
    }
    // A last row without a line break still counts: "a\nb" gives two rows, while "a\n" gives one
    // because any was reset.
    if (any) {
        row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

} // namespace

std::string Run(const std::string& command, int* status) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        if (status) *status = -1;
        return out;
    }
    char buf[65536];
    size_t n;
    // Reads to the end before pclose, so that the command does not meet a closed pipe while it is
    // still writing.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int rc = ::pclose(p);
    // A shell ended by a signal has no exit code, so it reports -1, as a failed popen does.
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

std::string SourceDir() {
    const char* s = std::getenv("TARVEL_SOURCE_DIR");
    // The build's own source path when the variable does not reach the test.
    return s && *s ? s : XLS_TEST_SOURCE_DIR;
}

std::string TempDir(const std::string& tag) {
    // mkdtemp writes the chosen name over the six X's in this string, so it needs a modifiable
    // buffer.
    std::string t = (fs::temp_directory_path() / ("xls-" + tag + "-XXXXXX")).string();
    if (!::mkdtemp(t.data())) return "/tmp";
    return t;
}

std::string DebianPython() {
    // Debian's interpreter is the one that sees the python3-xlrd package.
    return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

ReadBook ReadWithXlrd(const std::string& path, bool edgesOnly) {
    int status = 0;
    // Error output is merged in so that a Python traceback shows up in the failure message.
    std::string out =
        Run(DebianPython() + " " + Quote(SourceDir() + "/tests/platform/xls/xls_dump.py") + " " +
                Quote(path) + (edgesOnly ? " edges" : "") + " 2>&1",
            &status);
    ReadBook book;
    if (status != 0) {
        ADD_FAILURE() << "xlrd could not read " << path << ":\n" << out;
        return book;
    }
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        auto p = Split(line);
        if (p.empty()) continue;
        // A sheet line appends to the list and later lines refer to sheets by position, so sheet
        // lines must come in index order, each before its own cells.
        if (p[0] == "sheet" && p.size() >= 5) {
            ReadSheet s;
            s.name = p[2];
            s.rows = std::stoi(p[3]);
            s.cols = std::stoi(p[4]);
            book.sheets.push_back(std::move(s));
            continue;
        }
        // Four fields are the minimum for every other kind of line, even for hidden, break and
        // fit, which use only the third. Shorter lines are ignored.
        if (p.size() < 4) continue;
        ReadSheet& s = book.sheets.at(std::stoi(p[1]));
        if (p[0] == "cell" && p.size() >= 6) {
            ReadCell c{p[4], p[5], {}};
            for (size_t i = 6; i < p.size(); ++i) {
                // Only the first equals sign separates, so a value may contain more of them.
                size_t eq = p[i].find('=');
                if (eq != std::string::npos) c.attrs[p[i].substr(0, eq)] = p[i].substr(eq + 1);
            }
            s.cells[{std::stoi(p[2]), std::stoi(p[3])}] = std::move(c);
        } else if (p[0] == "merge" && p.size() >= 6) {
            s.merges.push_back(
                {std::stoi(p[2]), std::stoi(p[3]), std::stoi(p[4]), std::stoi(p[5])});
        } else if (p[0] == "width") {
            s.widths[std::stoi(p[2])] = std::stoi(p[3]);
        } else if (p[0] == "height") {
            s.heights[std::stoi(p[2])] = std::stoi(p[3]);
        } else if (p[0] == "hidden") {
            s.hiddenRows.insert(std::stoi(p[2]));
        } else if (p[0] == "setup" && p.size() >= 5) {
            s.paper = std::stoi(p[2]);
            s.scale = std::stoi(p[3]);
            s.portrait = p[4] == "portrait";
        } else if (p[0] == "margin" && p.size() >= 4) {
            s.margins[p[2]] = std::stod(p[3]);
        } else if (p[0] == "break") {
            s.rowBreaks.push_back(std::stoi(p[2]));
        } else if (p[0] == "fit") {
            s.fitToWidth = p[2] == "1";
        }
    }
    return book;
}

std::string ReadStreamWithXlrd(const std::string& path, const std::string& stream) {
    return Run(DebianPython() + " " + Quote(SourceDir() + "/tests/platform/xls/compdoc_dump.py") +
               " " + Quote(path) + " " + Quote(stream) + " 2>&1");
}

std::string LibreOffice() {
    for (const char* name : {"localc", "soffice", "libreoffice"}) {
        int status = 0;
        std::string p = Run(std::string("command -v ") + name + " 2>/dev/null", &status);
        if (status == 0 && !p.empty()) return p.substr(0, p.find('\n'));
    }
    return "";
}

std::string ConvertWithLibreOffice(const std::string& path, const std::string& format,
                                   const std::string& outDir) {
    const std::string office = LibreOffice();
    if (office.empty()) return "";
    // A profile of its own, so that tests running side by side do not wait on
    // each other's instance.
    const std::string profile = TempDir("lo-profile");
    int status = 0;
    std::string log = Run(Quote(office) + " -env:UserInstallation=file://" + profile +
                              " --headless --norestore --convert-to " + Quote(format) +
                              " --outdir " + Quote(outDir) + " " + Quote(path) + " 2>&1",
                          &status);
    // Removed before the outcome is checked, so a failed conversion leaves no profile behind.
    fs::remove_all(profile);
    std::string stem = fs::path(path).stem().string();
    // The part before the colon is the extension: "csv:Text..." turns book.xls into book.csv in
    // outDir.
    std::string ext = format.substr(0, format.find(':'));
    fs::path out = fs::path(outDir) / (stem + "." + ext);
    if (status != 0 || !fs::exists(out)) {
        ADD_FAILURE() << "LibreOffice did not convert " << path << ":\n" << log;
        return "";
    }
    return out.string();
}

// Without LibreOffice this gives nullopt and records no failure, so callers test LibreOffice()
// first if they want to skip.
std::optional<std::vector<std::vector<std::string>>> ReadWithLibreOffice(const std::string& path) {
    const std::string dir = TempDir("lo-csv");
    // Comma separated, double quotes, UTF-8.
    std::string csv = ConvertWithLibreOffice(path, "csv:Text - txt - csv (StarCalc):44,34,76", dir);
    if (csv.empty()) {
        fs::remove_all(dir);
        return std::nullopt;
    }
    std::ifstream in(csv, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // The text is already in ss, so the directory can go before parsing.
    fs::remove_all(dir);
    return ParseCsv(ss.str());
}

} // namespace xlstest
