#pragma once

#include <string_view>
#include <vector>

// A decoded picture: rows of RGB bytes, top row first.
struct RgbPicture
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    bool empty() const { return rgb.empty(); }
};

// Decodes JPEG bytes with libjpeg. A damaged, truncated or unsupported picture gives an empty one,
// and so does one whose size is out of all proportion to its bytes: the work stays bounded by the
// input's size.
RgbPicture DecodeJpeg(std::string_view bytes);
