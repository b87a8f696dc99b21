#pragma once
// Date-time numbers: the whole part counts days from 30 December 1899, the
// fraction is the time of day. Years 1 to 9999 of the Gregorian calendar.
#include <cstdint>

#include "platform/rtl/variant.h"

namespace rtl {

constexpr double kMsPerDay = 86400000.0;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Midnight of the day; EConvertError "Invalid argument to date encode" for a
// day that does not exist.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
// All zero for a number outside years 1 to 9999.
void DecodeDate(TDateTime dt, uint16_t& year, uint16_t& month, uint16_t& day);

// Time of day without date; EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
void DecodeTime(TDateTime dt, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec);

// 1 = Sunday ... 7 = Saturday; 0 for a number outside years 1 to 9999.
int DayOfWeek(TDateTime dt);

// Whole days of the date part (toward zero) and the time of day (always >= 0).
double DatePart(TDateTime dt);
double TimePart(TDateTime dt);

// Local clock.
TDateTime Now();
TDateTime Date();
TDateTime Time();

} // namespace rtl
