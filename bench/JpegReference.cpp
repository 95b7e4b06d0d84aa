// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/JpegReference.h"

#include <QElapsedTimer>

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <thread>

#include <jpeglib.h>

namespace pictarn::bench {

namespace {

// Decodes JPEG streams with libjpeg into 32-bit images and times a whole batch of them. The
// thumbnail path decodes at a reduced scale and averages the result down to 48 x 36, while the
// full path stops after an unscaled decode. A decoder error jumps back into decode and comes out
// as a null image, which the timed loop counts before it goes on. The worker threads share the
// streams, which they only read, an atomic index and an atomic failure count.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, so this jumps to the setjmp in decode. The cast
// relies on base being the first member of ErrorManager: info->err then is also the address of the
// whole struct.
void onError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

void onMessage(j_common_ptr) {}

// Decodes at scale/8; an empty image on error.
QImage decode(const QByteArray &jpeg, bool smallest)
{
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.output_message = onMessage;
    QImage image;
    // Set before jpeg_create_decompress, which can itself report an error; info starts zeroed, so
    // destroying it that early frees nothing.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(jpeg.constData()), jpeg.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRX;
    info.scale_num = 8;
    info.scale_denom = 8;
    if (smallest) {
        // Takes the first m whose rounded-up size covers the target. A 160 x 120 picture gives 20
        // x 15, 40 x 30, then 60 x 45, so m = 3. A picture too small even at m = 8 keeps 8/8.
        for (unsigned m = 1; m <= 8; ++m) {
            if ((info.image_width * m + 7) / 8 >= 48 && (info.image_height * m + 7) / 8 >= 36) {
                info.scale_num = m;
                break;
            }
        }
    }
    jpeg_start_decompress(&info);
    image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

// Each target pixel is the mean of a source rectangle. From 80 to 48 columns, x = 0 reads column 0
// and x = 1 reads columns 1 and 2. The max keeps a rectangle at least one pixel wide when the
// source is smaller than the target, so n is never 0.
QImage boxFilter(const QImage &source, int width, int height)
{
    QImage result(width, height, QImage::Format_RGB32);
    const int sw = source.width(), sh = source.height();
    for (int y = 0; y < height; ++y) {
        const int y0 = y * sh / height, y1 = std::max(y0 + 1, (y + 1) * sh / height);
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int x0 = x * sw / width, x1 = std::max(x0 + 1, (x + 1) * sw / width);
            unsigned r = 0, g = 0, b = 0, n = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(sy));
                for (int sx = x0; sx < x1; ++sx, ++n) {
                    r += qRed(in[sx]);
                    g += qGreen(in[sx]);
                    b += qBlue(in[sx]);
                }
            }
            out[x] = qRgb(int(r / n), int(g / n), int(b / n));
        }
    }
    return result;
}

} // namespace

QImage referenceThumbnail(const QByteArray &jpeg)
{
    const QImage decoded = decode(jpeg, true);
    return decoded.isNull() ? decoded : boxFilter(decoded, 48, 36);
}

QImage referenceFullDecode(const QByteArray &jpeg)
{
    return decode(jpeg, false);
}

double referenceSeconds(const std::vector<QByteArray> &streams, int threads)
{
    QElapsedTimer timer;
    timer.start();
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    auto work = [&] {
        // Each next++ hands an index to one thread only, so no stream is decoded twice and a fast
        // thread simply takes more.
        for (size_t i = next++; i < streams.size(); i = next++)
            if (referenceThumbnail(streams[i]).isNull())
                ++failures;
    };
    if (threads <= 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back(work);
        for (std::thread &thread : pool)
            thread.join();
    }
    if (failures)
        std::fprintf(stderr, "reference: %d streams did not decode\n", int(failures));
    return timer.nsecsElapsed() / 1e9;
}

} // namespace pictarn::bench
