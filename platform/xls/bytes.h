#pragma once
// Little-endian byte building, the byte order of every structure in the
// compound document and in the workbook stream.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace xls {

class Bytes {
public:
    void U8(uint32_t v) { data_.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void U64(uint64_t v) {
        U32(static_cast<uint32_t>(v));
        U32(static_cast<uint32_t>(v >> 32));
    }
    void F64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U64(bits);
    }
    void Raw(const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        data_.insert(data_.end(), b, b + n);
    }
    void Raw(const std::vector<uint8_t>& v) { data_.insert(data_.end(), v.begin(), v.end()); }
    void Zeros(size_t n) { data_.insert(data_.end(), n, 0); }
    // Overwrites a value already written, for lengths and offsets known late.
    void PatchU16(size_t at, uint32_t v) {
        data_[at] = v & 0xFF;
        data_[at + 1] = (v >> 8) & 0xFF;
    }
    void PatchU32(size_t at, uint32_t v) {
        PatchU16(at, v & 0xFFFF);
        PatchU16(at + 2, v >> 16);
    }
    size_t Size() const { return data_.size(); }
    void Reserve(size_t n) { data_.reserve(n); }
    std::vector<uint8_t>& Data() { return data_; }
    const std::vector<uint8_t>& Data() const { return data_; }

private:
    std::vector<uint8_t> data_;
};

} // namespace xls
