#pragma once
// Writer of compound documents (the structured-storage container of .xls
// files), version 3: 512-byte sectors, one storage (the root) holding
// streams. Streams shorter than the 4096-byte cut-off live in the mini
// stream, longer ones in chains of regular sectors; the allocation table is
// spread over as many sectors as the file needs, listed in the header for the
// first 109 and in chained extension sectors (DIFAT) beyond.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xls {

class CompoundFileWriter {
public:
    static constexpr uint32_t kSectorSize = 512;
    static constexpr uint32_t kMiniSectorSize = 64;
    static constexpr uint32_t kMiniStreamCutoff = 4096;

    using Sink = std::function<void(const uint8_t* data, size_t size)>;

    // A stream in the root storage; the name has at most 31 UTF-16 units and
    // must be unique. The data is kept until Write.
    void AddStream(const std::string& name, std::vector<uint8_t> data);

    // The class id of the root storage, which tells what kind of document
    // this is; zero unless set.
    void SetRootClassId(const uint8_t (&id)[16]) { std::copy(id, id + 16, rootClassId_); }

    // Writes the whole document, front to back, through `sink`.
    void Write(const Sink& sink) const;

    // Size in bytes of the document Write produces.
    uint64_t FileSize() const;

private:
    struct Stream {
        std::u16string name;
        std::vector<uint8_t> data;
    };
    struct Layout;
    Layout Plan() const;
    // The parts of the document in the order Write writes them: the header, the streams (the
    // mini stream and its allocation table after the regular ones), the directory, the
    // allocation table and its extension sectors.
    void WriteHeader(const Sink& sink, const Layout& l) const;
    void WriteStreams(const Sink& sink, const Layout& l) const;
    void WriteDirectory(const Sink& sink, const Layout& l) const;
    void WriteAllocationTable(const Sink& sink, const Layout& l) const;
    void WriteAllocationExtension(const Sink& sink, const Layout& l) const;

    std::vector<Stream> streams_;
    uint8_t rootClassId_[16] = {};
};

} // namespace xls
