// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// JPEG streams of the kinds Qt's writer does not make: other subsampling, restart
// intervals, CMYK and YCCK as Adobe writes them, a density, a header that lies about the size.

#include <QByteArray>
#include <QImage>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace pictarn::testjpeg {

enum class Space { YCbCr, Cmyk, Ycck };

struct Options {
    int hSampling = 2;
    int vSampling = 2;
    int restartRows = 0;
    Space space = Space::YCbCr;
    bool progressive = false;
    int dotsPerInch = 0;
};

namespace detail {
struct Errors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};
[[noreturn]] inline void fail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Errors *>(info->err)->jump, 1);
}
} // namespace detail

// The image encoded at quality 85; an empty array when libjpeg refuses.
inline QByteArray encode(const QImage &source, const Options &options = {})
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const bool cmyk = options.space != Space::YCbCr;
    // CMYK samples as Adobe stores them: inverted, so 255 means no ink.
    std::vector<JSAMPLE> row(size_t(image.width()) * (cmyk ? 4 : 3));
    jpeg_compress_struct info{};
    detail::Errors errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = detail::fail;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = cmyk ? 4 : 3;
    info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    if (options.space == Space::Ycck)
        jpeg_set_colorspace(&info, JCS_YCCK);
    jpeg_set_quality(&info, 85, TRUE);
    info.comp_info[0].h_samp_factor = options.hSampling;
    info.comp_info[0].v_samp_factor = options.vSampling;
    info.restart_in_rows = options.restartRows;
    if (options.dotsPerInch) {
        info.density_unit = 1;
        info.X_density = UINT16(options.dotsPerInch);
        info.Y_density = UINT16(options.dotsPerInch);
    }
    if (options.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const uchar *in = image.constScanLine(int(info.next_scanline));
        for (int x = 0; x < image.width(); ++x, in += 3) {
            if (!cmyk) {
                row[size_t(x) * 3] = in[0];
                row[size_t(x) * 3 + 1] = in[1];
                row[size_t(x) * 3 + 2] = in[2];
                continue;
            }
            const int k = std::min({255 - in[0], 255 - in[1], 255 - in[2]}) / 2;
            for (int c = 0; c < 3; ++c)
                row[size_t(x) * 4 + size_t(c)] = JSAMPLE(255 - (255 - in[c] - k));
            row[size_t(x) * 4 + 3] = JSAMPLE(255 - k);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

// The stream with its frame header claiming another size; the data stays as it was.
inline QByteArray claimingSize(QByteArray jpeg, int width, int height)
{
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const uchar marker = uchar(jpeg[i + 1]);
        if (uchar(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width & 0xFF);
            break;
        }
    }
    return jpeg;
}

// The stream with a run of its entropy-coded data overwritten halfway through.
inline QByteArray damaged(QByteArray jpeg)
{
    const qsizetype middle = jpeg.size() / 2;
    for (qsizetype i = middle; i < middle + 64 && i < jpeg.size() - 2; ++i)
        jpeg[i] = char(0x5A ^ i);
    return jpeg;
}

} // namespace pictarn::testjpeg
