// Report templates: any file is loaded, or refused with the loader's error.
#include <QByteArray>

#include "platform/report/template_loader.h"
#include "platform/rtl/exceptions.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        report::loadTemplateFromData(
            QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
            "fuzz.xml");
    } catch (const rtl::Exception&) {
    }
    return 0;
}
