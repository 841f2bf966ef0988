#include "platform/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

// Far more pixels than any JPEG of that size holds in practice, yet a cap on what a few bytes can ask for.
constexpr unsigned long kMaxPixelsPerInputByte = 1024;
constexpr unsigned long kMaxSide = 16384;
// Each scan of a progressive picture goes over the whole picture again.
constexpr int kMaxScans = 256;

struct ErrorGuard
{
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

[[noreturn]] void leaveDecoder(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorGuard*>(info->err)->escape, 1);
}

// Corrupt data is only a warning to libjpeg, which would go on and paint grey; here it is damage.
void onMessage(j_common_ptr info, int level)
{
    if (level < 0) {
        leaveDecoder(info);
    }
}

void silent(j_common_ptr) { }

void watchScans(j_common_ptr common)
{
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->progressive_mode && info->input_scan_number > kMaxScans) {
        leaveDecoder(common);
    }
}

bool fitsInput(const jpeg_decompress_struct& info, size_t inputBytes)
{
    const unsigned long width = info.output_width;
    const unsigned long height = info.output_height;
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide
        && width * height <= kMaxPixelsPerInputByte * inputBytes;
}

// Only plain data lives in this frame, so leaving it by longjmp skips no destructor; the picture's
// storage belongs to the caller.
bool decode(std::string_view bytes, RgbPicture& picture)
{
    jpeg_decompress_struct info;
    ErrorGuard guard;
    jpeg_progress_mgr progress;
    info.err = jpeg_std_error(&guard.manager);
    guard.manager.error_exit = leaveDecoder;
    guard.manager.emit_message = onMessage;
    guard.manager.output_message = silent;
    if (setjmp(guard.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    progress.progress_monitor = watchScans;
    info.progress = &progress;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_calc_output_dimensions(&info);
    if (!fitsInput(info, bytes.size())) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    const size_t rowBytes = size_t(info.output_width) * 3;
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.rgb.resize(rowBytes * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.rgb.data() + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

RgbPicture DecodeJpeg(std::string_view bytes)
{
    RgbPicture picture;
    if (bytes.empty() || !decode(bytes, picture)) {
        return RgbPicture();
    }
    return picture;
}
