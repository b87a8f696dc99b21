// StrToDate, StrToTime, StrToDateTime: dates and times read from text.
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"

namespace rtl {

namespace {

enum class DateOrder { YMD, MDY, DMY };

// The order of the first year, month and day letters of the short date
// format; quoted text does not count.
DateOrder OrderOf(const std::string& fmt) {
    char quote = 0;
    for (char c : fmt) {
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"')
            quote = c;
        else if (c == 'y' || c == 'Y')
            return DateOrder::YMD;
        else if (c == 'm' || c == 'M')
            return DateOrder::MDY;
        else if (c == 'd' || c == 'D')
            return DateOrder::DMY;
    }
    return DateOrder::YMD;
}

class Scanner {
public:
    Scanner(const std::string& s) : s_(s) {}
    bool AtEnd() const { return i_ >= s_.size(); }
    void SkipBlanks() {
        while (i_ < s_.size() && s_[i_] != 0 && static_cast<unsigned char>(s_[i_]) <= ' ')
            ++i_;
    }
    bool Blank() const {
        return i_ < s_.size() && s_[i_] != 0 && static_cast<unsigned char>(s_[i_]) <= ' ';
    }
    // Up to `maxDigits` decimal digits; `digits` tells how many were read.
    bool Number(int& value, int& digits, int maxDigits) {
        value = 0;
        digits = 0;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') {
            if (++digits > maxDigits) return false;
            value = value * 10 + (s_[i_++] - '0');
        }
        return digits > 0;
    }
    bool Char(char c) {
        if (c == 0 || i_ >= s_.size() || s_[i_] != c) return false;
        ++i_;
        return true;
    }
    bool OneOf(const std::string& set) {
        if (i_ >= s_.size() || set.find(s_[i_]) == std::string::npos) return false;
        ++i_;
        return true;
    }
    // A word, ignoring case.
    bool Word(const std::string& w) {
        if (w.empty() || !StartsText(w, s_.substr(i_))) return false;
        i_ += w.size();
        return true;
    }
    size_t Pos() const { return i_; }
    void SetPos(size_t p) { i_ = p; }

private:
    const std::string& s_;
    size_t i_ = 0;
};

int CenturyWindow(int year, const TFormatSettings& fs) {
    uint16_t cy, cm, cd;
    DecodeDate(Date(), cy, cm, cd);
    if (fs.TwoDigitYearCenturyWindow <= 0) return year + (cy / 100) * 100;
    int threshold = cy - fs.TwoDigitYearCenturyWindow;
    int r = year + (threshold / 100) * 100;
    if (r < threshold) r += 100;
    return r;
}

bool ScanDate(Scanner& sc, const TFormatSettings& fs, TDateTime& out) {
    sc.SkipBlanks();
    std::string seps = "-/.";
    if (fs.DateSeparator) seps += fs.DateSeparator;
    int v[3], len[3];
    for (int k = 0; k < 3; ++k) {
        if (k > 0 && !sc.OneOf(seps)) return false;
        if (!sc.Number(v[k], len[k], 4)) return false;
    }
    int y, m, d, ylen;
    DateOrder order = OrderOf(fs.ShortDateFormat);
    // A first number of three or four digits can only be a year: ISO text
    // ("2024-03-05", as the databases write dates) reads whatever the order.
    if (len[0] > 2) order = DateOrder::YMD;
    switch (order) {
    case DateOrder::YMD:
        y = v[0], ylen = len[0], m = v[1], d = v[2];
        break;
    case DateOrder::MDY:
        m = v[0], d = v[1], y = v[2], ylen = len[2];
        break;
    default:
        d = v[0], m = v[1], y = v[2], ylen = len[2];
        break;
    }
    if (ylen <= 2) y = CenturyWindow(y, fs);
    return TryEncodeDate(y, m, d, out);
}

bool ScanTime(Scanner& sc, const TFormatSettings& fs, TDateTime& out) {
    sc.SkipBlanks();
    std::string seps = ":";
    if (fs.TimeSeparator) seps += fs.TimeSeparator;
    int h, n, s = 0, z = 0, digits;
    if (!sc.Number(h, digits, 2) || !sc.OneOf(seps) || !sc.Number(n, digits, 2)) return false;
    if (sc.OneOf(seps)) {
        if (!sc.Number(s, digits, 2)) return false;
        std::string msSeps = ".";
        msSeps += fs.DecimalSeparator;
        if (sc.OneOf(msSeps) && !sc.Number(z, digits, 3)) return false;
    }
    size_t before = sc.Pos();
    sc.SkipBlanks();
    int half = 0; // 1 morning, 2 afternoon
    if (sc.Word(fs.TimeAMString) || sc.Word("AM"))
        half = 1;
    else if (sc.Word(fs.TimePMString) || sc.Word("PM"))
        half = 2;
    else
        sc.SetPos(before);
    if (half) {
        if (h < 1 || h > 12) return false;
        if (half == 1 && h == 12) h = 0;
        if (half == 2 && h < 12) h += 12;
    }
    return TryEncodeTime(h, n, s, z, out);
}

// Date and time of day into one number; before 30 December 1899 the time
// still counts forward from midnight, so it is subtracted.
TDateTime Combine(TDateTime date, TDateTime time) {
    return date < 0 ? date - time : date + time;
}

bool Finish(Scanner& sc) {
    sc.SkipBlanks();
    return sc.AtEnd();
}

} // namespace

bool TryStrToDate(const std::string& s, TDateTime& out, const TFormatSettings& fs) {
    Scanner sc(s);
    TDateTime d;
    if (!ScanDate(sc, fs, d) || !Finish(sc)) return false;
    out = d;
    return true;
}

bool TryStrToTime(const std::string& s, TDateTime& out, const TFormatSettings& fs) {
    Scanner sc(s);
    TDateTime t;
    if (!ScanTime(sc, fs, t) || !Finish(sc)) return false;
    out = t;
    return true;
}

bool TryStrToDateTime(const std::string& s, TDateTime& out, const TFormatSettings& fs) {
    Scanner sc(s);
    TDateTime d, t = 0;
    if (ScanDate(sc, fs, d)) {
        const bool blank = sc.Blank();
        if (!Finish(sc)) {
            // The time stands after at least one blank.
            if (!blank || !ScanTime(sc, fs, t) || !Finish(sc)) return false;
        }
        out = Combine(d, t);
        return true;
    }
    return TryStrToTime(s, out, fs);
}

bool TryStrToDate(const std::string& s, TDateTime& out) {
    return TryStrToDate(s, out, FormatSettings());
}

bool TryStrToTime(const std::string& s, TDateTime& out) {
    return TryStrToTime(s, out, FormatSettings());
}

bool TryStrToDateTime(const std::string& s, TDateTime& out) {
    return TryStrToDateTime(s, out, FormatSettings());
}

TDateTime StrToDate(const std::string& s) {
    TDateTime v;
    if (!TryStrToDate(s, v)) throw EConvertError("'" + s + "' is not a valid date");
    return v;
}

TDateTime StrToTime(const std::string& s) {
    TDateTime v;
    if (!TryStrToTime(s, v)) throw EConvertError("'" + s + "' is not a valid time");
    return v;
}

TDateTime StrToDateTime(const std::string& s) {
    TDateTime v;
    if (!TryStrToDateTime(s, v)) throw EConvertError("'" + s + "' is not a valid date and time");
    return v;
}

} // namespace rtl
