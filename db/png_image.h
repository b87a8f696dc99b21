#pragma once

#include <cstdint>
#include <vector>

namespace db {

// A small RGB raster that encodes itself as PNG. The deflate stream uses stored blocks only:
// the logos are a few kilobytes, and no compression library is needed.
class PngImage {
public:
    PngImage(int width, int height);

    void Set(int x, int y, std::uint32_t rgb);
    std::uint32_t Get(int x, int y) const;

    std::vector<unsigned char> Encode() const;

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

// The report logo of a demo company: a badge in the company's colours, different per company.
std::vector<unsigned char> CompanyLogoPng(int company, std::uint32_t primary,
                                          std::uint32_t secondary);

} // namespace db
