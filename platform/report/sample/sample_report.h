#pragma once
// The engine's sample report over a small in-memory dataset: the report the
// engine's tests check and the sample program writes out.
#include <map>
#include <memory>
#include <string>

#include "platform/report/memory_dataset.h"
#include "platform/report/report.h"

namespace report::sample {

struct SampleData {
    MemoryDataset empresa{{"nom_empr", "nit_empr", "dir_empr", "bmp_repo"}};
    MemoryDataset lineas{{"cod_line", "txt_line", "val_line"}};
    // What the get-value callback answers; a name missing here is left alone.
    std::map<std::string, rtl::Variant> values;
    int requests = 0; // variable requests answered so far
};

// The dataset rows and variable values the tests expect.
std::unique_ptr<SampleData> makeSampleData();

// Loads the sample template into report and binds data to it: datasets,
// the get-value callback and the two before-print handlers.
void bindSample(Report& report, SampleData& data);

// The long note whose band splits over two pages.
std::string sampleNotes();

} // namespace report::sample
