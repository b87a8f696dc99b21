#pragma once

#include <string>

namespace db {

// A calendar day of the proleptic Gregorian calendar, with the arithmetic the generator needs.
// Kept apart from the platform's date-time numbers: the generator writes text dates only.
struct CivilDate {
    int year = 2000;
    int month = 1;
    int day = 1;

    static CivilDate FromDays(long days); // days since 1970-01-01
    long Days() const;                    // days since 1970-01-01
    static int DaysInMonth(int year, int month);
    static CivilDate EndOfMonth(int year, int month) {
        return {year, month, DaysInMonth(year, month)};
    }

    CivilDate AddDays(long n) const { return FromDays(Days() + n); }
    // The same day n months later, clamped to the month's last day.
    CivilDate AddMonths(int n) const;

    std::string Text() const; // YYYY-MM-DD

    friend bool operator==(const CivilDate&, const CivilDate&) = default;
    friend auto operator<=>(const CivilDate& a, const CivilDate& b) {
        return a.Days() <=> b.Days();
    }
};

} // namespace db
