#pragma once
// Pictures in the workbook: the drawing group in the globals holds each
// distinct PNG once (a blip store); each sheet with pictures has a drawing
// whose shapes are picture frames anchored to cells, each followed by its
// OBJ record.
#include "platform/xls/bytes.h"

#include <cstdint>
#include <vector>

namespace xls {

class Workbook;

class OfficeArt {
public:
    explicit OfficeArt(const Workbook& book);

    bool Empty() const { return blips_.empty(); }
    // Data of the MSODRAWINGGROUP record (continued when long).
    std::vector<uint8_t> DrawingGroup() const;
    // The MSODRAWING and OBJ records of one sheet; nothing without pictures.
    void WriteSheet(Bytes& out, size_t sheetIndex) const;

private:
    struct Blip {
        const std::vector<uint8_t>* png;
        uint32_t refs = 0;
        uint8_t uid[16];
    };
    struct Drawing {
        size_t sheet;
        uint32_t id;           // 1-based drawing id
        uint32_t firstCluster; // shape ids start at firstCluster * 1024
        std::vector<uint32_t> blipOfPicture;
    };

    std::vector<Blip> blips_;
    std::vector<Drawing> drawings_;
    std::vector<int> drawingOfSheet_;
    uint32_t clusters_ = 0;
    const Workbook& book_;
};

} // namespace xls
