/*
 * Checks the date and time helpers of TDtmGnLibre: building dates, adding amounts, counting days
 * in the real and the commercial calendar, naming months, timing with stopwatches and printing
 * spans. Most tests walk a table of cases through one lib object and compare the result with a
 * date from the runtime's own encoder or with text. A TDateTime holds days in its whole part and
 * the time of day in its fraction, which is why many cases check whether that fraction survives.
 * The stopwatches keep their start times in a global array, so that state outlives a single test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/UGnLibre.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

using rtl::EncodeDate;
using rtl::EncodeTime;
using rtl::TDateTime;

namespace {

struct Ymd {
    int y, m, d;
};

// Sums of a date and a time fraction can differ in their last bits, so such results are compared
// as text, to the millisecond.
std::string Texto(TDateTime dt) {
    return rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", dt);
}

class FechasTest : public ::testing::Test {
protected:
    // Format settings are shared by the process, so each test starts by putting them back to their
    // defaults.
    void SetUp() override { rtl::ResetFormatSettings(); }
    TDtmGnLibre lib;
};

// --- EncodeDateC --------------------------------------------------------

struct EncodeCase {
    int16_t y, m, d;
    Ymd expected;
};

// The month is carried into the year first, because the day limit depends on where it lands:
// 2019/14/31 becomes February 2020 and the day then drops to 29. Month 0 is December of the year
// before, -1 is November, and -12 goes back to December 2017.
TEST_F(FechasTest, EncodeDateCBringsMonthAndDayIntoRange) {
    const EncodeCase cases[] = {
        {2019, 14, 31, {2020, 2, 29}},  {2019, 0, 15, {2018, 12, 15}},
        {2019, 4, 31, {2019, 4, 30}},   {2019, 13, 1, {2020, 1, 1}},
        {2019, -1, 10, {2018, 11, 10}}, {2019, 25, 3, {2021, 1, 3}},
        {2019, 2, 30, {2019, 2, 28}},   {2024, 2, 31, {2024, 2, 29}},
        {2100, 2, 29, {2100, 2, 28}},   {2019, 12, 31, {2019, 12, 31}},
        {2019, -12, 1, {2017, 12, 1}},  {2019, 11, 31, {2019, 11, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "/" + std::to_string(c.m) + "/" + std::to_string(c.d));
        EXPECT_EQ(lib.EncodeDateC(c.y, c.m, c.d),
                  EncodeDate(c.expected.y, c.expected.m, c.expected.d));
    }
}

// Only days up to 31 are cut to the length of the month. Day 32, day 0, a negative day and year 0
// go through unchanged and raise EConvertError.
TEST_F(FechasTest, EncodeDateCLeavesImpossibleDaysToTheEncoder) {
    const Ymd cases[] = {{2019, 5, 32}, {2019, 5, 0}, {2019, 5, -3}, {2019, 2, 32}, {0, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.m) + "/" + std::to_string(c.d));
        EXPECT_THROW(lib.EncodeDateC(static_cast<int16_t>(c.y), static_cast<int16_t>(c.m),
                                     static_cast<int16_t>(c.d)),
                     rtl::EConvertError);
    }
}

// --- SumaAFecha and SumaAFechaComerc ------------------------------------

struct SumaCase {
    int16_t cantidad;
    char unidad;
    TDateTime fecha;
    bool ajuste;
    TDateTime expected;
};

// Days and weeks ('s') keep the time of day, while months and years return midnight, as the cases
// starting at 10:00 show. Months and years also cut the day to the target month, so 31 January
// plus one month is 28 February. With ajuste set, the negative amounts here end one day later:
// three months before 31 January 2019 is 31 October, and the result is 1 November.
TEST_F(FechasTest, SumaAFechaByUnit) {
    const TDateTime diez = EncodeTime(10, 0, 0, 0);
    const SumaCase cases[] = {
        {1, 'm', EncodeDate(2019, 1, 31), false, EncodeDate(2019, 2, 28)},
        {1, 'M', EncodeDate(2020, 1, 31), false, EncodeDate(2020, 2, 29)},
        {-1, 'd', EncodeDate(2019, 3, 1) + diez, true, EncodeDate(2019, 3, 1) + diez},
        {10, 'D', EncodeDate(2019, 12, 25) + diez, false, EncodeDate(2020, 1, 4) + diez},
        {2, 's', EncodeDate(2019, 3, 1) + diez, false, EncodeDate(2019, 3, 15) + diez},
        {1, 'A', EncodeDate(2020, 2, 29), false, EncodeDate(2021, 2, 28)},
        {-1, 'y', EncodeDate(2020, 2, 29) + diez, false, EncodeDate(2019, 2, 28)},
        {12, 'M', EncodeDate(2019, 3, 15) + diez, false, EncodeDate(2020, 3, 15)},
        {-3, 'M', EncodeDate(2019, 1, 31), true, EncodeDate(2018, 11, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.unidad) + " " + std::to_string(c.cantidad) + " " +
                     Texto(c.fecha));
        EXPECT_EQ(Texto(lib.SumaAFecha(c.cantidad, c.unidad, c.fecha, c.ajuste)),
                  Texto(c.expected));
    }
}

TEST_F(FechasTest, UnknownUnitRaisesTheUnitMessageInBothSums) {
    const char* msg = "Unidad de Tiempo inválida para la función SumaAFecha";
    // 'H' is refused because hours belong to SumaATiempo. Both functions give the same message, so
    // callers of SumaAFechaComerc also see the name SumaAFecha.
    for (char u : {'x', 'H', ' ', '\0'}) {
        try {
            lib.SumaAFecha(1, u, EncodeDate(2019, 1, 1), false);
            // ADD_FAILURE records the problem and lets the loop go on to the remaining units; the
            // unit is printed as a number because a zero character would not show.
            ADD_FAILURE() << "no exception for " << int(u);
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), msg);
        }
        try {
            lib.SumaAFechaComerc(1, u, EncodeDate(2019, 1, 1), false, 'C');
            ADD_FAILURE() << "no exception for " << int(u);
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), msg);
        }
    }
}

struct ComercCase {
    int16_t cantidad;
    char unidad;
    Ymd fecha;
    bool ajuste;
    char calendario;
    Ymd expected;
};

// With calendar 'C' and unit 'D', the result moves one more day for a 31st in the span, including
// the start day. From 1 January 2019, 60 days reach 2 March, and 31 January pushes that to 3
// March. A start on 31 January with amount 0 therefore gives 1 February.
TEST_F(FechasTest, SumaAFechaComercSkipsEach31stOnce) {
    const ComercCase cases[] = {
        {1, 'D', {2019, 1, 30}, false, 'C', {2019, 2, 1}},
        {1, 'D', {2019, 1, 30}, false, 'A', {2019, 1, 31}},
        {0, 'D', {2019, 1, 31}, false, 'C', {2019, 2, 1}},
        {1, 'D', {2019, 1, 29}, true, 'C', {2019, 2, 1}},
        {1, 'd', {2019, 1, 30}, false, 'c', {2019, 1, 31}}, // calendar letter is exact
        {60, 'D', {2019, 1, 1}, false, 'C', {2019, 3, 3}},  // 31 January only
        {-5, 'D', {2019, 2, 3}, false, 'C', {2019, 1, 29}}, // negative counts nothing
        {1, 'M', {2019, 1, 31}, false, 'C', {2019, 2, 28}}, // other units as SumaAFecha
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cantidad) + c.unidad + c.calendario);
        EXPECT_EQ(lib.SumaAFechaComerc(c.cantidad, c.unidad,
                                       EncodeDate(c.fecha.y, c.fecha.m, c.fecha.d), c.ajuste,
                                       c.calendario),
                  EncodeDate(c.expected.y, c.expected.m, c.expected.d));
    }
}

// --- month ends, parts, leap years --------------------------------------

TEST_F(FechasTest, UltimoDiaDelMesIsMidnightOfTheLastDay) {
    // The cases cover leap and common Februaries, a start on day 30 when the following month is
    // shorter, and the change of year. The one at 18:00 must still come back as midnight.
    const struct {
        TDateTime fecha;
        Ymd expected;
    } cases[] = {
        {EncodeDate(2024, 2, 15), {2024, 2, 29}},
        {EncodeDate(2100, 2, 15), {2100, 2, 28}},
        {EncodeDate(2100, 1, 30), {2100, 1, 31}},
        {EncodeDate(2019, 12, 31) + EncodeTime(18, 0, 0, 0), {2019, 12, 31}},
        {EncodeDate(2019, 4, 1), {2019, 4, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Texto(c.fecha));
        EXPECT_EQ(lib.UltimoDiaDelMes(c.fecha),
                  EncodeDate(c.expected.y, c.expected.m, c.expected.d));
    }
}

TEST_F(FechasTest, FirstAndLastDaysDropTheTimeOfDay) {
    TDateTime f = EncodeDate(2019, 7, 17) + EncodeTime(13, 45, 0, 0);
    EXPECT_EQ(lib.PrimerDiaDelMes(f), EncodeDate(2019, 7, 1));
    EXPECT_EQ(lib.EneroPrimero(f), EncodeDate(2019, 1, 1));
    EXPECT_EQ(lib.DiciembreUltimo(f), EncodeDate(2019, 12, 31));
    EXPECT_EQ(lib.Year(f), 2019);
    EXPECT_EQ(lib.Month(f), 7);
    EXPECT_EQ(lib.Day(f), 17);
}

TEST_F(FechasTest, EsBisiestoGregorianRule) {
    // A century year is leap only when 400 divides it, which separates 1600 and 2000 from 1900 and
    // 2100.
    const struct {
        uint16_t year;
        bool leap;
    } cases[] = {{2000, true},  {2024, true},  {1900, false},
                 {2100, false}, {2023, false}, {1600, true}};
    for (const auto& c : cases)
        EXPECT_EQ(lib.EsBisiesto(c.year), c.leap) << c.year;
}

TEST_F(FechasTest, CommercialDayLimits) {
    // For a start date only day 31 changes, to 30. For an end date the last day of February also
    // becomes 30, so 28 February turns into 30 in 2019 but stays 28 in 2020, where the month has
    // 29 days.
    const struct {
        Ymd in;
        uint16_t inic, com;
    } cases[] = {
        {{2019, 1, 31}, 30, 30}, {{2019, 2, 28}, 28, 30}, {{2020, 2, 28}, 28, 28},
        {{2020, 2, 29}, 29, 30}, {{2019, 4, 30}, 30, 30}, {{2019, 3, 15}, 15, 15},
    };
    for (const auto& c : cases) {
        uint16_t y = c.in.y, m = c.in.m, d = c.in.d;
        lib.ValidarLimFecCalComInic(y, m, d);
        EXPECT_EQ(d, c.inic) << c.in.m << "/" << c.in.d;
        // The methods change the day in place, so it is set again before the second call;
        // otherwise that call would receive the result of the first.
        d = c.in.d;
        lib.ValidarLimFecCalCom(y, m, d);
        EXPECT_EQ(d, c.com) << c.in.m << "/" << c.in.d;
        EXPECT_EQ(y, c.in.y);
        EXPECT_EQ(m, c.in.m);
    }
}

// --- day counts -----------------------------------------------------------

struct DiasCase {
    Ymd ini, fin;
    std::string calendario;
    // Signed 16-bit like the results, so a wrapped count is written here as the negative number
    // that comes back.
    int16_t entre, consol;
};

// The commercial count is 360 per year, 30 per month and the difference of the limited days, plus
// 1 because both ends count. For 1 January to 31 December 2019 that is 11 * 30 + 29 + 1 = 360. An
// unknown calendar gives 0 and no error, and lowercase "c" is unknown. In the real calendar
// DiasEntre ignores the order of the dates, while DiasEntreConsol keeps the sign: five days back
// give 6 and -4.
TEST_F(FechasTest, DayCountsInBothCalendars) {
    // In the February rows DiasEntre gives 360 both times, which equals counting from day 30 to
    // day 29: 360 + 29 - 30 + 1. DiasEntreConsol matches an end day of 29 with the start day left
    // alone: 360 + 29 - 28 + 1 = 362 and 360 + 29 - 29 + 1 = 361. When the end is the last day of
    // February it counts as 30 instead, giving 360 + 30 - 28 + 1 = 363 in both.
    const DiasCase cases[] = {
        {{2019, 1, 1}, {2019, 12, 31}, "C", 360, 360},
        {{2019, 2, 1}, {2019, 2, 28}, "C", 30, 30},
        {{2019, 1, 31}, {2019, 1, 31}, "C", 1, 1},
        {{2019, 1, 1}, {2019, 12, 31}, "A", 365, 365},
        // February case: the start is its month's last day, the end the day
        // before the last of its February.
        {{2019, 2, 28}, {2020, 2, 28}, "C", 360, 362},
        {{2020, 2, 29}, {2021, 2, 27}, "C", 360, 361},
        // Not the February case: the end is February's last day.
        {{2019, 2, 28}, {2020, 2, 29}, "C", 363, 363},
        {{2019, 3, 10}, {2019, 3, 5}, "A", 6, -4},
        {{2019, 3, 10}, {2019, 3, 5}, "C", -4, -4},
        {{2019, 1, 15}, {2019, 3, 14}, "Comercial", 60, 60}, // first letter counts
        {{2019, 1, 1}, {2019, 12, 31}, "X", 0, 0},
        {{2019, 1, 1}, {2019, 12, 31}, "", 0, 0},
        {{2019, 1, 1}, {2019, 12, 31}, "c", 0, 0},
        // 16-bit counts wrap: 36523 days + 1 and 35999 commercial days + 1.
        {{1900, 1, 1},
         {1999, 12, 31},
         "A",
         static_cast<int16_t>(36524 - 65536),
         static_cast<int16_t>(36524 - 65536)},
        {{1900, 1, 1},
         {1999, 12, 30},
         "C",
         static_cast<int16_t>(36000 - 65536),
         static_cast<int16_t>(36000 - 65536)},
        {{1950, 1, 1}, {2039, 9, 17}, "A", 32767, 32767},
        {{1950, 1, 1}, {2039, 9, 18}, "A", -32768, -32768},
    };
    for (const auto& c : cases) {
        TDateTime a = EncodeDate(c.ini.y, c.ini.m, c.ini.d);
        TDateTime b = EncodeDate(c.fin.y, c.fin.m, c.fin.d);
        SCOPED_TRACE(Texto(a) + " .. " + Texto(b) + " " + c.calendario);
        EXPECT_EQ(lib.DiasEntre(a, b, c.calendario), c.entre);
        EXPECT_EQ(lib.DiasEntreConsol(a, b, c.calendario), c.consol);
    }
}

TEST_F(FechasTest, RealDayCountsHandleTimesOfDay) {
    TDateTime a = EncodeDate(2019, 3, 1) + EncodeTime(18, 0, 0, 0);
    TDateTime b = EncodeDate(2019, 3, 3) + EncodeTime(6, 0, 0, 0);
    EXPECT_EQ(lib.DiasEntre(a, b, "A"), 2);       // 1.5 days, fraction dropped, + 1
    EXPECT_EQ(lib.DiasEntre(b, a, "A"), 2);       // whichever comes first
    EXPECT_EQ(lib.DiasEntreConsol(a, b, "A"), 2); // trunc(1.5 + 1)
    EXPECT_EQ(lib.DiasEntreConsol(b, a, "A"), 0); // trunc(-1.5 + 1)
    // A start with a time of day never opens the February case.
    TDateTime f = EncodeDate(2019, 2, 28) + EncodeTime(8, 0, 0, 0);
    // The same dates at midnight give 360 in the table above. Here the ordinary count applies: 360
    // + 28 - 28 + 1 = 361.
    EXPECT_EQ(lib.DiasEntre(f, EncodeDate(2020, 2, 28), "C"), 361);
}

// --- month names ------------------------------------------------------------

TEST_F(FechasTest, NombreMes) {
    const char* largos[] = {"ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",
                            "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    const char* cortos[] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                            "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"};
    for (int16_t m = 1; m <= 12; ++m) {
        EXPECT_EQ(lib.NombreMes(m, 'C'), largos[m - 1]);
        EXPECT_EQ(lib.NombreMes(m, 'A'), cortos[m - 1]);
    }
    // The style letter is exact: lowercase 'c' gives the short name, not the full one.
    EXPECT_EQ(lib.NombreMes(9, 'c'), "SEP");
    // A month outside 1 to 12 gives an empty string rather than an exception, so callers must
    // check for it themselves.
    EXPECT_EQ(lib.NombreMes(13, 'C'), "");
    EXPECT_EQ(lib.NombreMes(0, 'C'), "");
    EXPECT_EQ(lib.NombreMes(-1, 'x'), "");
}

// --- stopwatches ------------------------------------------------------------

TEST_F(FechasTest, StopwatchReadsTheSpanSinceItsStart) {
    TDateTime antes = rtl::Now();
    // Action 'I' stores the current time and returns it; 'R' returns the time elapsed since then.
    // Stopwatches are numbered from 1 and the array from 0, so number 3 lives at index 2.
    TDateTime inicio = lib.Cronometro(3, 'I');
    EXPECT_GE(inicio, antes);
    EXPECT_EQ(gDtCronometros[2], inicio);
    // As if started a minute ago.
    gDtCronometros[2] = rtl::Now() - 1.0 / 1440;
    // The slot was set back by 1/1440 of a day, one minute; the tolerance of 1/86400 is one
    // second, room for the time the test itself takes.
    EXPECT_NEAR(lib.GetTiempoCronometro(3), 1.0 / 1440, 1.0 / 86400);
    // Starting again overwrites the slot. Without that, the reading would still be about a minute.
    lib.IniciarCronometro(3);
    EXPECT_LT(lib.Cronometro(3, 'R'), 1.0 / 86400);
}

TEST_F(FechasTest, StopwatchNeverStartedReadsTheCurrentDateTime) {
    // Number 4 must not have been started by another test in the same process, since the array is
    // global. With a start of 0 the elapsed time is the current date and time itself, so a caller
    // gets a huge span and no error.
    ASSERT_EQ(gDtCronometros[3], 0.0);
    EXPECT_NEAR(lib.GetTiempoCronometro(4), rtl::Now(), 1.0 / 86400);
}

TEST_F(FechasTest, StopwatchRefusesOtherActionsAndSlots) {
    // The action letters are exact too, so lowercase 'i' and 'r' are refused.
    for (char a : {'i', 'r', 'X'}) {
        try {
            lib.Cronometro(1, a);
            ADD_FAILURE() << a;
        } catch (const rtl::Exception& e) {
            EXPECT_STREQ(e.what(), "Accion inválida para la función Cronometro");
        }
    }
    EXPECT_THROW(lib.Cronometro(0, 'I'), rtl::Exception);
    EXPECT_THROW(lib.Cronometro(6, 'R'), rtl::Exception);
}

// --- times of day -----------------------------------------------------------

TEST_F(FechasTest, SumaATiempoCarriesUpwards) {
    // Overflow moves up from the smallest unit. For 'l', milliseconds, 59.600 s plus 1500 ms is
    // 61.100 s, which leaves 1.100 s and carries a minute, and minute 59 then carries an hour:
    // 11:00:01.100. The date part is dropped, and an unknown unit returns the time unchanged,
    // where SumaAFecha would raise.
    const struct {
        int16_t cantidad;
        char unidad;
        TDateTime tiempo, expected;
    } cases[] = {
        {70, 'M', EncodeTime(10, 55, 0, 0), EncodeTime(12, 5, 0, 0)},
        {1500, 'l', EncodeTime(10, 59, 59, 600), EncodeTime(11, 0, 1, 100)},
        {3600, 'S', EncodeTime(0, 0, 0, 0), EncodeTime(1, 0, 0, 0)},
        {2, 'h', EncodeDate(2019, 5, 5) + EncodeTime(8, 0, 0, 0), EncodeTime(10, 0, 0, 0)},
        {-5, 'M', EncodeTime(10, 30, 0, 0), EncodeTime(10, 25, 0, 0)},
        {5, 'X', EncodeTime(10, 30, 0, 0), EncodeTime(10, 30, 0, 0)}, // no change, no error
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cantidad) + c.unidad);
        EXPECT_EQ(Texto(lib.SumaATiempo(c.cantidad, c.unidad, c.tiempo)), Texto(c.expected));
    }
}

// Nothing wraps at midnight: 23:30 plus an hour makes hour 24, which the encoder refuses.
// Subtracting works only while the unit itself stays at zero or above, as in 10:30 less 5 minutes.
TEST_F(FechasTest, SumaATiempoDoesNotBorrow) {
    EXPECT_THROW(lib.SumaATiempo(1, 'H', EncodeTime(23, 30, 0, 0)), rtl::EConvertError);
    EXPECT_THROW(lib.SumaATiempo(31, 'M', EncodeTime(23, 30, 0, 0)), rtl::EConvertError);
    // 30 minutes less 40 wraps to 65526 minutes, which carries into the hours.
    EXPECT_THROW(lib.SumaATiempo(-40, 'M', EncodeTime(10, 30, 0, 0)), rtl::EConvertError);
}

TEST_F(FechasTest, TimeEllapsedText) {
    // Each part carries its own sign, so a reversed span of a day and a half reads -1D:-12H.
    // Milliseconds are cut off, not rounded: 3.999 seconds print as 3.
    const struct {
        TDateTime ini, fin;
        const char* expected;
    } cases[] = {
        {0, 1.5, "1D:12H:0M:0S."},
        {1.5, 0, "-1D:-12H:0M:0S."},
        {EncodeTime(8, 0, 0, 0), EncodeTime(9, 2, 3, 999), "0D:1H:2M:3S."},
        {0, 0, "0D:0H:0M:0S."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lib.TimeEllapsed(c.ini, c.fin), c.expected);
}

// Converting a double that is NaN or too large for the integer type is undefined in C++, so the
// value has to be tested before the cast. Callers get EInvalidOp instead of an arbitrary number.
TEST_F(FechasTest, SpansBeyondSixtyFourBitsRaiseInsteadOfOverflowing) {
    EXPECT_THROW(lib.TimeEllapsed(0, 1e300), rtl::EInvalidOp);
    EXPECT_THROW(lib.DiasEntre(0, std::nan(""), "A"), rtl::EInvalidOp);
}

} // namespace
