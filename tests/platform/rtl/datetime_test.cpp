/*
 * Checks how calendar dates and times of day turn into a TDateTime and back, where the whole part
 * counts days from 1899-12-30 and the fraction is the time of day. Dates are encoded, then decoded
 * with a time added. Impossible dates and times must be refused, while numbers outside years 1 to
 * 9999 decode to zeros.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"

namespace rtl::test {
namespace {

TEST(DateTime, DayNumbers) {
    // 1900 has no February 29: January 1 is 2, and 31 + 28 days later March 1 is 61.
    struct Case {
        int y, m, d;
        double number;
        int dayOfWeek; // 1 Sunday
    } cases[] = {
        {1899, 12, 30, 0, 7},  {1899, 12, 31, 1, 1},    {1900, 1, 1, 2, 2},
        {1900, 3, 1, 61, 5},   {2000, 2, 29, 36585, 3}, {2024, 3, 5, 45356, 3},
        {1899, 12, 29, -1, 6}, {1, 1, 1, -693593, 2},   {9999, 12, 31, 2958465, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.number) << c.y << "-" << c.m << "-" << c.d;
        uint16_t y, m, d;
        // A time of day moves away from zero: before the epoch it is subtracted.
        DecodeDate(c.number < 0 ? c.number - 0.75 : c.number + 0.75, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(DayOfWeek(c.number), c.dayOfWeek) << c.number;
    }
}

TEST(DateTime, DaysThatDoNotExist) {
    // A marker no failed call may overwrite; it is checked after the loop.
    TDateTime v = 7;
    for (auto [y, m, d] : {std::tuple{2023, 2, 29},
                           {1900, 2, 29},
                           {2024, 4, 31},
                           {2024, 0, 1},
                           {2024, 13, 1},
                           {0, 1, 1},
                           {10000, 1, 1},
                           {2024, 1, 0}}) {
        EXPECT_FALSE(TryEncodeDate(y, m, d, v)) << y << "-" << m << "-" << d;
        EXPECT_THROW(EncodeDate(y, m, d), EConvertError);
    }
    EXPECT_EQ(v, 7);
    // The loop has already shown that this date throws, so only the message is left to check.
    try {
        EncodeDate(2023, 2, 29);
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Invalid argument to date encode");
    }
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

TEST(DateTime, TimeOfDay) {
    uint16_t h, n, s, z;
    TDateTime t = EncodeTime(14, 7, 9, 45);
    DecodeTime(EncodeDate(2024, 3, 5) + t, h, n, s, z);
    EXPECT_EQ(h, 14);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(s, 9);
    EXPECT_EQ(z, 45);
    DecodeTime(-1.25, h, n, s, z); // before the epoch the fraction still counts from midnight
    EXPECT_EQ(h, 6);
    EXPECT_DOUBLE_EQ(TimePart(-1.25), 0.25);
    EXPECT_DOUBLE_EQ(DatePart(-1.25), -1);
    // This is about 0.009 ms short of midnight, so rounding to the nearest millisecond would carry
    // into the next day.
    DecodeTime(0.9999999999, h, n, s, z); // never 24:00
    EXPECT_EQ(h, 23);
    EXPECT_EQ(z, 999);
}

TEST(DateTime, NumbersWithoutADate) {
    // Starting from 1 shows that the zeros were written by the calls.
    uint16_t y = 1, m = 1, d = 1, h = 1, n = 1, s = 1, z = 1;
    for (double v : {1e15, -1e300, -693594.0, 2958466.0, std::nan("")}) {
        DecodeDate(v, y, m, d);
        EXPECT_EQ(y + m + d, 0) << v;
        EXPECT_EQ(DayOfWeek(v), 0) << v;
    }
    DecodeTime(std::nan(""), h, n, s, z);
    EXPECT_EQ(h + n + s + z, 0);
}

TEST(DateTime, Clock) {
    TDateTime now = Now();
    EXPECT_GT(now, EncodeDate(2020, 1, 1));
    EXPECT_EQ(Date(), std::trunc(Date()));
    // Midnight may pass between the two clock readings, so a day's difference is allowed.
    EXPECT_LE(std::fabs(Date() - std::trunc(now)), 1);
    EXPECT_LT(Time(), 1);
}

} // namespace
} // namespace rtl::test
