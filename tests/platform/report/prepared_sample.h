#pragma once
// A fixture for the output tests: the engine's sample report, prepared over
// its small dataset, and a temporary folder to export into.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "platform/report/report.h"
#include "platform/report/sample/sample_report.h"

class PreparedSample : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        data = report::sample::makeSampleData();
        report::sample::bindSample(rpt, *data);
        rpt.prepareReport();
    }
    QTemporaryDir dir;
    std::unique_ptr<report::sample::SampleData> data;
    report::Report rpt;
};
