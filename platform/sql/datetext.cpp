/*
 * Converts between ISO text and date numbers, whose whole part is the day and whose fraction is
 * the time of day. The parser returns false for text it cannot use and then leaves the output
 * untouched.
 */
#include "platform/sql/datetext.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/rtl/datetime.h"

namespace sql {

bool ParseDateTimeText(const char* s, bool timeOnly, double& out) {
    int y = 0, m = 0, d = 0, h = 0, n = 0;
    double sec = 0;
    int got;
    double date = 0;
    if (timeOnly) {
        got = std::sscanf(s, "%2d:%2d:%lf", &h, &n, &sec);
        if (got < 2) return false;
        // Counts the three absent date fields as read, so that 5 means hour and minute are present
        // in both forms: "10:30" gives 2 + 3.
        got += 3;
    } else {
        got = std::sscanf(s, "%d-%2d-%2d%*[ T]%2d:%2d:%lf", &y, &m, &d, &h, &n, &sec);
        if (got < 3 || !rtl::TryEncodeDate(y, m, d, date)) return false;
        if (std::strstr(s, " BC")) return false; // outside the calendar of date numbers
    }
    int whole = static_cast<int>(sec);
    // A fraction such as .9996 rounds to 1000, which is held at 999 instead of carrying into the
    // next second.
    int ms = static_cast<int>(std::lround((sec - whole) * 1000));
    if (ms >= 1000) ms = 999;
    double time = 0;
    if (got >= 5 && !rtl::TryEncodeTime(h, n, whole, ms, time)) return false;
    out = date + time;
    return true;
}

std::string DateTimeText(double dt, bool dateOnly) {
    uint16_t y, m, d, h, n, s, z;
    rtl::DecodeDate(dt, y, m, d);
    rtl::DecodeTime(dt, h, n, s, z);
    char buf[64];
    if (dateOnly || (h == 0 && n == 0 && s == 0 && z == 0))
        std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", y, m, d);
    else if (z == 0)
        std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", y, m, d, h, n, s);
    else
        std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u.%03u", y, m, d, h, n, s, z);
    return buf;
}

} // namespace sql
