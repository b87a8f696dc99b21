// The company logos are real PNG images: an independent decoder reads them back.

#include "db/png_image.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(DemoLogo, QtDecodesTheLogoWithItsSizeAndColours) {
    const std::vector<unsigned char> png = db::CompanyLogoPng(1, 0x1f4e8c, 0xf2a900);
    QImage image;
    ASSERT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
    EXPECT_EQ(image.width(), 128);
    EXPECT_EQ(image.height(), 100);
    EXPECT_EQ(image.pixel(50, 50) & 0xffffff, 0xf2a900u); // the gear's hub
}

TEST(DemoLogo, ImagesLargerThanOneStoredBlockDecode) {
    db::PngImage big(300, 200); // 180,200 bytes of scanlines: three deflate blocks
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            big.Set(x, y, static_cast<std::uint32_t>((x * 7) << 8 | y));
    const std::vector<unsigned char> png = big.Encode();
    QImage image;
    ASSERT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
    EXPECT_EQ(image.pixel(299, 199) & 0xffffff, big.Get(299, 199));
    EXPECT_EQ(image.pixel(123, 45) & 0xffffff, big.Get(123, 45));
}

} // namespace
