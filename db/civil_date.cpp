/*
 * Converts calendar dates to and from a count of days since 1970-01-01, so that day steps and
 * ordering become integer arithmetic. Both conversions work in 400-year blocks of 146097 days and
 * in years that begin in March, which puts the leap day last. Month lengths, used to clamp month
 * steps, need a month from 1 to 12.
 */
#include "db/civil_date.h"

#include <cstdio>

namespace db {

// Howard Hinnant's days_from_civil / civil_from_days.
long CivilDate::Days() const {
    const int y = year - (month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned mp = static_cast<unsigned>(month + (month > 2 ? -3 : 9));
    const unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(day) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

CivilDate CivilDate::FromDays(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing, so the year stays within 0 to 399: the block's last
    // day, 146096, becomes 145999 and gives 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yoe) + static_cast<int>(era * 400) + (m <= 2 ? 1 : 0);
    return {y, m, d};
}

int CivilDate::DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

CivilDate CivilDate::AddMonths(int n) const {
    // Counts months from year 0; the total must not be negative. 2025-01-31 plus 1 gives 24301:
    // year 2025, month 2, day clamped to 28.
    int total = year * 12 + (month - 1) + n;
    int y = total / 12;
    int m = total % 12 + 1;
    int d = day;
    if (d > DaysInMonth(y, m)) d = DaysInMonth(y, m);
    return {y, m, d};
}

std::string CivilDate::Text() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

} // namespace db
