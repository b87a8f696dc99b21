/*
 * Converts calendar dates and clock times to day numbers and back. The Try functions check the
 * fields and do the arithmetic, EncodeDate and EncodeTime turn their refusal into an exception,
 * and the decoders give zeros for what they cannot express. Whole part and fraction are treated
 * separately, the fraction as a magnitude even below zero: -1.25 is 29 December 1899, 06:00. Now
 * joins the two encoders' results, and Date and Time each keep one part of it.
 */
#include "platform/rtl/datetime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/rtl/exceptions.h"

namespace rtl {

namespace {
// Day number of 30 December 1899, counting 1 January of year 1 as day 1.
constexpr int64_t kDateDelta = 693594;

const int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                               {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
} // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0) && ((year % 100 != 0) || (year % 400 == 0));
}

int DaysInMonth(int year, int month) {
    // Keeps the month from indexing outside the table.
    if (month < 1 || month > 12) return 0;
    return kMonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    if (day < 1 || day > DaysInMonth(year, month)) return false;
    int64_t days = day;
    for (int m = 1; m < month; ++m)
        days += DaysInMonth(year, m);
    int64_t y = year - 1;
    // Adds the days of the y full years before this one, leap days included. For 1 January 1900, y
    // is 1899: 1 + 693135 + 474 - 18 + 4 - 693594 = 2.
    days += y * 365 + y / 4 - y / 100 + y / 400 - kDateDelta;
    out = static_cast<double>(days);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
    return r;
}

void DecodeDate(TDateTime dt, uint16_t& year, uint16_t& month, uint16_t& day) {
    const int64_t d1 = 365, d4 = d1 * 4 + 1, d100 = d4 * 25 - 1, d400 = d100 * 4 + 1;
    // Outside years 1 to 9999 (and for NaN) there is no date: all zero.
    if (!(dt > -693594.0 && dt < 2958466.0)) {
        year = month = day = 0;
        return;
    }
    // Counts from zero here, 1 January of year 1 being 0, so that the divisions below split off
    // whole 400-, 100-, 4- and 1-year blocks.
    int64_t t = static_cast<int64_t>(std::trunc(dt)) + kDateDelta - 1;
    int64_t y = 1 + t / d400 * 400;
    t %= d400;
    int64_t i = t / d100, d = t % d100;
    // The fourth century of a 400-year block is a day longer than the others, so the block's last
    // day, such as 31 December 2000, divides to 4; it is put back into the fourth century.
    if (i == 4) {
        --i;
        d += d100;
    }
    y += i * 100;
    i = d / d4;
    d = d % d4;
    y += i * 4;
    i = d / d1;
    d = d % d1;
    // The same for the last day of a leap year: day 1460 of a four-year block divides to 4 but
    // belongs to the fourth year.
    if (i == 4) {
        --i;
        d += d1;
    }
    y += i;
    const int* md = kMonthDays[IsLeapYear(static_cast<int>(y)) ? 1 : 0];
    int m = 1;
    while (d >= md[m - 1]) {
        d -= md[m - 1];
        ++m;
    }
    year = static_cast<uint16_t>(y);
    month = static_cast<uint16_t>(m);
    day = static_cast<uint16_t>(d + 1);
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out) {
    if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 ||
        msec >= 1000)
        return false;
    // The result is at least 0 and below 1: 06:00 is 21600000 / 86400000 = 0.25.
    out = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / kMsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime r;
    if (!TryEncodeTime(hour, min, sec, msec, r))
        throw EConvertError("Invalid argument to time encode");
    return r;
}

void DecodeTime(TDateTime dt, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec) {
    // Milliseconds of the day, rounded to the nearest millisecond as the
    // platform does when it stores a time stamp.
    if (!std::isfinite(dt)) {
        hour = min = sec = msec = 0;
        return;
    }
    int64_t ms = static_cast<int64_t>(std::llround(TimePart(dt) * kMsPerDay));
    // Rounding can reach a full day just before midnight. The time is held at 23:59:59.999, since
    // hour 24 does not exist and the date is decoded separately.
    if (ms >= static_cast<int64_t>(kMsPerDay)) ms = static_cast<int64_t>(kMsPerDay) - 1;
    hour = static_cast<uint16_t>(ms / 3600000);
    ms %= 3600000;
    min = static_cast<uint16_t>(ms / 60000);
    ms %= 60000;
    sec = static_cast<uint16_t>(ms / 1000);
    msec = static_cast<uint16_t>(ms % 1000);
}

int DayOfWeek(TDateTime dt) {
    if (!(dt > -693594.0 && dt < 2958466.0)) return 0; // no date: see DecodeDate
    int64_t t = static_cast<int64_t>(std::trunc(dt)) + kDateDelta;
    // The range check keeps t at 1 or more, so the remainder is not negative. Day 0, 30 December
    // 1899, gives 693594 % 7 = 6 and so 7, Saturday.
    return static_cast<int>(t % 7) + 1;
}

double DatePart(TDateTime dt) {
    return std::trunc(dt);
}
double TimePart(TDateTime dt) {
    return std::fabs(dt - std::trunc(dt));
}

TDateTime Now() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t tt = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&tt, &tm);
    // A time_t keeps whole seconds only, so the milliseconds are taken from the same clock
    // reading.
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    // Plain addition suits day numbers from zero up; below zero the time would have to be
    // subtracted.
    return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
           EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
}

TDateTime Date() {
    return std::trunc(Now());
}
TDateTime Time() {
    return TimePart(Now());
}

} // namespace rtl
