#pragma once
// Tests that touch the process-wide format settings start from the defaults
// and leave them as they found them.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/format.h"

namespace rtl::test {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetFormatSettings(); }
    void TearDown() override { ResetFormatSettings(); }
};

// The two number settings every number table runs under: the defaults
// (decimal ",", thousands ".") and their mirror (decimal ".", thousands ",").
enum class Numbers { Comma, Point };

inline std::string Name(Numbers n) {
    return n == Numbers::Comma ? "DecimalComma" : "DecimalPoint";
}

inline void Use(Numbers n) {
    ResetFormatSettings();
    if (n == Numbers::Point) {
        FormatSettings().DecimalSeparator = '.';
        FormatSettings().ThousandSeparator = ',';
    }
}

// Tables are written in the default settings; under the mirror settings the
// expected text has its "," and "." exchanged.
inline std::string In(Numbers n, std::string s) {
    if (n == Numbers::Point)
        for (char& c : s)
            c = c == ',' ? '.' : (c == '.' ? ',' : c);
    return s;
}

class NumbersTest : public ::testing::TestWithParam<Numbers> {
protected:
    void SetUp() override { Use(GetParam()); }
    void TearDown() override { ResetFormatSettings(); }
    std::string In(const std::string& s) const { return test::In(GetParam(), s); }
};

inline std::string ParamName(const ::testing::TestParamInfo<Numbers>& info) {
    return Name(info.param);
}

} // namespace rtl::test
