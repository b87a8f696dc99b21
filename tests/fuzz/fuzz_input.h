#pragma once
// What every fuzz target shares: the input as text, cut into fields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The input cut at the first `count - 1` separators; the last field holds the rest.
inline std::vector<std::string> Fields(const std::string& text, char separator, size_t count) {
    std::vector<std::string> fields;
    size_t from = 0;
    while (fields.size() + 1 < count) {
        const size_t at = text.find(separator, from);
        if (at == std::string::npos) break;
        fields.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    fields.push_back(text.substr(from));
    fields.resize(count);
    return fields;
}

} // namespace fuzz
