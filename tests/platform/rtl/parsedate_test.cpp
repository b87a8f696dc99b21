#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "tests/platform/rtl/settings_fixture.h"

namespace rtl::test {
namespace {

class ParseDateTest : public SettingsTest {};

struct Good {
    const char* text;
    int y, m, d, h, n, s, z;
};

TDateTime Expected(const Good& g) {
    return EncodeDate(g.y, g.m, g.d) + EncodeTime(g.h, g.n, g.s, g.z);
}

struct Day {
    const char* text;
    int y, m, d;
};

TEST_F(ParseDateTest, DatesInTheShortDateOrder) {
    struct Order {
        const char* shortDate;
        char sep;
        std::vector<Day> good;
    } orders[] = {
        {"yyyy-mm-dd",
         '-',
         {{"2024-03-05", 2024, 3, 5},
          {"2024/3/5", 2024, 3, 5},
          {"2024.03.05", 2024, 3, 5},
          {"  2024-03-05 ", 2024, 3, 5},
          {"2024-02-29", 2024, 2, 29},
          {"24-03-05", 2024, 3, 5},
          {"99-01-01", 1999, 1, 1},
          {"0024-03-05", 24, 3, 5}}},
        {"dd/MM/yyyy",
         '/',
         {{"05/03/2024", 2024, 3, 5},
          {"5-3-2024", 2024, 3, 5},
          {"31.12.99", 1999, 12, 31},
          {"2024-03-05", 2024, 3, 5}}},
        {"m/d/yy",
         '/',
         {{"03/05/2024", 2024, 3, 5}, {"12/31/2000", 2000, 12, 31}, {"2000-12-31", 2000, 12, 31}}},
        {"yyyy_mm_dd", '_', {{"2024_03_05", 2024, 3, 5}, {"2024-03-05", 2024, 3, 5}}},
    };
    for (const auto& o : orders) {
        FormatSettings().ShortDateFormat = o.shortDate;
        FormatSettings().DateSeparator = o.sep;
        for (const auto& g : o.good) {
            TDateTime v = -1;
            EXPECT_TRUE(TryStrToDate(g.text, v)) << o.shortDate << " " << g.text;
            EXPECT_EQ(v, EncodeDate(g.y, g.m, g.d)) << o.shortDate << " " << g.text;
            EXPECT_EQ(StrToDate(g.text), EncodeDate(g.y, g.m, g.d));
        }
    }
}

TEST_F(ParseDateTest, RefusesWhatIsNoDate) {
    const char* bad[] = {"",
                         "  ",
                         "abc",
                         "2024-03",
                         "2024-03-05x",
                         "2024-02-30",
                         "2023-02-29",
                         "2024-13-01",
                         "2024-00-10",
                         "2024-03-00",
                         "2024-03-05 10:00",
                         "2024,03,05",
                         "2024--03-05",
                         "20245-03-05",
                         "-2024-03-05",
                         "2024-03-05-01"};
    for (const char* t : bad) {
        TDateTime v = -1;
        EXPECT_FALSE(TryStrToDate(t, v)) << t;
        EXPECT_EQ(v, -1) << t;
    }
    try {
        StrToDate("31/02/2024");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'31/02/2024' is not a valid date");
    }
}

TEST_F(ParseDateTest, DatabaseTextWhateverTheProcessSettings) {
    auto& fs = FormatSettings();
    fs.ShortDateFormat = "mm/dd/yyyy";
    fs.DateSeparator = '/';
    fs.TimeSeparator = '.';
    TDateTime v;
    ASSERT_TRUE(TryStrToDateTime("2024-03-05 14:07:09", v, TFormatSettings{}));
    EXPECT_DOUBLE_EQ(v, EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0));
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", v, TFormatSettings{}), "2024-03-05 14:07:09");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", v), "2024-03-05 14.07.09");
}

TEST_F(ParseDateTest, TwoDigitYearsLandInTheCenturyWindow) {
    uint16_t y, m, d;
    DecodeDate(Date(), y, m, d);
    // 50 years back from this year, 49 ahead.
    int back = y - 50, ahead = y + 49;
    TDateTime v;
    ASSERT_TRUE(TryStrToDate(std::to_string(back % 100) + "-06-15", v));
    EXPECT_EQ(v, EncodeDate(back, 6, 15));
    ASSERT_TRUE(TryStrToDate(std::to_string(ahead % 100) + "-06-15", v));
    EXPECT_EQ(v, EncodeDate(ahead, 6, 15));
}

TEST_F(ParseDateTest, DateAndTime) {
    const Good good[] = {
        {"2024-03-05", 2024, 3, 5, 0, 0, 0, 0},
        {"2024-03-05 14:07", 2024, 3, 5, 14, 7, 0, 0},
        {"2024-03-05 14:07:09", 2024, 3, 5, 14, 7, 9, 0},
        {"2024-03-05 14:07:09.045", 2024, 3, 5, 14, 7, 9, 45},
        {" 2024-03-05   4:07:09 ", 2024, 3, 5, 4, 7, 9, 0},
        {"2024-03-05 2:07 PM", 2024, 3, 5, 14, 7, 0, 0},
        {"2024-03-05 2:07pm", 2024, 3, 5, 14, 7, 0, 0},
        {"2024-03-05 12:00 AM", 2024, 3, 5, 0, 0, 0, 0},
        {"2024-03-05 12:30:00 pm", 2024, 3, 5, 12, 30, 0, 0},
        {"2024-03-05 11:59 am", 2024, 3, 5, 11, 59, 0, 0},
    };
    for (const auto& g : good) {
        TDateTime v = -1;
        EXPECT_TRUE(TryStrToDateTime(g.text, v)) << g.text;
        EXPECT_DOUBLE_EQ(v, Expected(g)) << g.text;
    }
    const char* bad[] = {"2024-03-05 25:00",    "2024-03-05 10:60", "2024-03-05 13:00 PM",
                         "2024-03-05 0:10 AM",  "2024-03-05 10",    "2024-03-05 10:00 XM",
                         "2024-03-05 10:00:61", "2024-03-05T10:00", "2024-03-05 10:00:00.1000",
                         "10:00 2024-03-05"};
    for (const char* t : bad) {
        TDateTime v = -1;
        EXPECT_FALSE(TryStrToDateTime(t, v)) << t;
    }
    EXPECT_THROW(StrToDateTime("x"), EConvertError);
    try {
        StrToDateTime("2024-03-05 25:00");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'2024-03-05 25:00' is not a valid date and time");
    }
}

TEST_F(ParseDateTest, TimeAlone) {
    EXPECT_DOUBLE_EQ(StrToDateTime("10:30"), EncodeTime(10, 30, 0, 0));
    EXPECT_DOUBLE_EQ(StrToTime(" 10:30:15 "), EncodeTime(10, 30, 15, 0));
    EXPECT_DOUBLE_EQ(StrToTime("6:00 PM"), EncodeTime(18, 0, 0, 0));
    TDateTime v;
    EXPECT_FALSE(TryStrToTime("2024-03-05", v));
    EXPECT_THROW(StrToTime("24:00"), EConvertError);
}

TEST_F(ParseDateTest, OwnTimeSeparatorAndMarkers) {
    auto& fs = FormatSettings();
    fs.TimeSeparator = '.';
    fs.TimePMString = "p. m.";
    EXPECT_DOUBLE_EQ(StrToDateTime("2024-03-05 2.07 p. m."),
                     EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime("2024-03-05 2:07"),
                     EncodeDate(2024, 3, 5) + EncodeTime(2, 7, 0, 0));
}

TEST_F(ParseDateTest, BeforeTheEpochTheTimeStillRunsForward) {
    TDateTime v = StrToDateTime("1899-12-29 12:00");
    EXPECT_DOUBLE_EQ(v, -1.5);
    EXPECT_EQ(DateTimeToStr(v), "1899-12-29 12:00:00");
}

TEST_F(ParseDateTest, ReadsBackWhatItWrites) {
    for (const char* fmt : {"yyyy-mm-dd", "dd/mm/yyyy", "mm.dd.yyyy"}) {
        FormatSettings().ShortDateFormat = fmt;
        for (TDateTime dt : {EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0), EncodeDate(1, 1, 1),
                             EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 0)})
            EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(dt)), dt)
                << fmt << " " << DateTimeToStr(dt);
    }
}

} // namespace
} // namespace rtl::test
