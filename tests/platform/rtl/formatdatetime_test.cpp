#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "tests/platform/rtl/settings_fixture.h"

namespace rtl::test {
namespace {

class FormatDateTimeTest : public SettingsTest {
protected:
    // Tuesday 5 March 2024.
    const TDateTime afternoon = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
    const TDateTime morning = EncodeDate(2024, 3, 5) + EncodeTime(9, 5, 3, 7);
    const TDateTime midnight = EncodeDate(2024, 3, 5);
};

TEST_F(FormatDateTimeTest, Tokens) {
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"yyyy", "2024"},
        {"yy", "24"},
        {"y", "24"},
        {"mmmm", "marzo"},
        {"mmm", "mar"},
        {"mm", "03"},
        {"m", "3"},
        {"dddd", "martes"},
        {"ddd", "mar"},
        {"dd", "05"},
        {"d", "5"},
        {"ddddd", "2024-03-05"},
        {"dddddd", "martes, 5 de marzo de 2024"},
        {"c", "2024-03-05 14:07:09"},
        {"hh:nn:ss", "14:07:09"},
        {"h:n:s", "14:7:9"},
        {"zzz", "045"},
        {"z", "45"},
        {"t", "14:07"},
        {"tt", "14:07:09"},
        {"", "2024-03-05 14:07:09"},
        // Letters in either case.
        {"YYYY-MM-DD HH:NN:SS", "2024-03-05 14:07:09"},
        {"Dd/mM/yYyY", "05-03-2024"},
        // m right after h, separators and literals between, means minutes.
        {"hh:mm", "14:07"},
        {"hh:mm:ss", "14:07:09"},
        {"HH:MM", "14:07"},
        {"h 'h' mm", "14 h 07"},
        {"hh mmmm", "14 marzo"},
        {"mm/dd hh", "03-05 14"},
        {"hh:nn mm", "14:07 03"},
        // Twelve-hour clock with a marker in the pattern's own case.
        {"hh:nn am/pm", "02:07 pm"},
        {"hh:nn AM/PM", "02:07 PM"},
        {"h A/P", "2 P"},
        {"h a/p", "2 p"},
        {"h ampm", "2 PM"},
        {"hh:mm AM/PM", "02:07 PM"},
        // Separators of the settings, quoted and other literal text.
        {"dd/mm/yyyy", "05-03-2024"},
        {"yyyy.mm.dd", "2024.03.05"},
        {"'Fecha: 'dd", "Fecha: 05"},
        {"\"mm/dd\" mm", "mm/dd 03"},
        {"'unterminated", "unterminated"},
        {"[dd] x", "[05] x"},
        {"a", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.pattern, afternoon), c.text) << c.pattern;
}

TEST_F(FormatDateTimeTest, MorningMidnightAndNoon) {
    EXPECT_EQ(FormatDateTime("h:nn am/pm", morning), "9:05 am");
    EXPECT_EQ(FormatDateTime("hh:nn AMPM", midnight + EncodeTime(0, 30, 0, 0)), "12:30 AM");
    EXPECT_EQ(FormatDateTime("h AM/PM", midnight + EncodeTime(12, 0, 0, 0)), "12 PM");
    EXPECT_EQ(FormatDateTime("c", midnight), "2024-03-05");
    EXPECT_EQ(FormatDateTime("hh:nn:ss", midnight), "00:00:00");
}

TEST_F(FormatDateTimeTest, SettingsDriveSeparatorsAndNamedFormats) {
    auto& fs = FormatSettings();
    fs.DateSeparator = '/';
    fs.TimeSeparator = '.';
    fs.ShortDateFormat = "dd/MM/yyyy";
    fs.LongTimeFormat = "hh:nn:ss AM/PM";
    fs.TimeAMString = "a. m.";
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", afternoon), "05/03/2024 14.07");
    EXPECT_EQ(DateToStr(afternoon), "05/03/2024");
    EXPECT_EQ(TimeToStr(afternoon), "02.07.09 PM");
    EXPECT_EQ(DateTimeToStr(morning), "05/03/2024 09.05.03 AM");
    EXPECT_EQ(DateTimeToStr(midnight), "05/03/2024");
    fs.ShortTimeFormat = "h:nn ampm";
    EXPECT_EQ(FormatDateTime("t", morning), "9.05 a. m.");
}

TEST_F(FormatDateTimeTest, DefaultConversions) {
    EXPECT_EQ(DateToStr(afternoon), "2024-03-05");
    EXPECT_EQ(TimeToStr(afternoon), "14:07:09");
    EXPECT_EQ(DateTimeToStr(afternoon), "2024-03-05 14:07:09");
    EXPECT_EQ(DateTimeToStr(0), "1899-12-30");
    EXPECT_EQ(DateTimeToStr(-1.5), "1899-12-29 12:00:00");
}

TEST_F(FormatDateTimeTest, AFormatNamingItselfEnds) {
    FormatSettings().ShortDateFormat = "ddddd";
    EXPECT_EQ(DateToStr(afternoon), "");
    FormatSettings().ShortDateFormat = "'x'c";
    EXPECT_EQ(DateToStr(midnight), "xxxxx");
}

// A short date format that names itself many times grows with a power of its length; the
// text and the work are bounded and the call ends at once with the conversion error.
TEST_F(FormatDateTimeTest, AFormatThatGrowsPastTheBoundIsAConversionError) {
    for (const std::string& sdf :
         {std::string(60, 'c'), "yyyy" + std::string(30, 'c') + std::string(30, 'x'),
          std::string(12, 'c') + "ddddd" + std::string(40, 'c')}) {
        SCOPED_TRACE(sdf);
        FormatSettings().ShortDateFormat = sdf;
        EXPECT_THROW(DateToStr(afternoon), EConvertError);
        EXPECT_THROW(FormatDateTime("c", midnight), EConvertError);
    }
    FormatSettings().ShortDateFormat = "yyyy-mm-dd";
    EXPECT_EQ(FormatDateTime(std::string(1000, 'x'), midnight), std::string(1000, 'x'));
}

} // namespace
} // namespace rtl::test
