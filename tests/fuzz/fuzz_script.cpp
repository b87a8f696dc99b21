// Host scripts: any text parses into steps or fails with its line; every step can be logged.
#include "host/script.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::ScriptError err{};
    bool ok = false;
    for (const auto& s : host::ParseScript(fuzz::Text(data, size), err, ok))
        s.Describe();
    return 0;
}
