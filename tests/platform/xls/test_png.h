#pragma once
// A small valid PNG made here, so picture tests need no image file.
#include <cstdint>
#include <vector>

namespace xlstest {

// A width x height RGB image of one colour, uncompressed deflate inside.
std::vector<uint8_t> SolidPng(uint32_t width, uint32_t height, uint32_t rgb);

} // namespace xlstest
