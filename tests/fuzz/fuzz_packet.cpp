// Data packets: any text loads into a client dataset or is refused with the dataset's error;
// what loads is written back and read again.
#include "platform/data/clientdataset.h"
#include "platform/rtl/exceptions.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    data::TClientDataSet ds("CdsFuzz");
    try {
        ds.LoadFromXml(fuzz::Text(data, size));
    } catch (const rtl::Exception&) {
        return 0;
    }
    try {
        for (ds.First(); !ds.Eof(); ds.Next())
            for (int i = 0; i < ds.FieldCount(); ++i)
                ds.Fields(i).AsString();
        data::TClientDataSet back("CdsFuzzBack");
        back.LoadFromXml(ds.SaveToXml());
    } catch (const rtl::Exception&) {
    }
    return 0;
}
