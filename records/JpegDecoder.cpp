// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/JpegDecoder.h"

#include "records/DecoderMemory.h"

#include <QColorSpace>
#include <QtMath>

#include <QIODevice>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace pictarn {

namespace {

// Far more scans than any encoder writes; each one makes libjpeg walk the whole image again.
constexpr int MaxScans = 1000;
// What libjpeg allocates beside the coefficients and the rows we count.
constexpr qint64 LibraryOverhead = qint64(1) << 20;

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE Rgb32Order = JCS_EXT_BGRA; // Format_RGB32 in memory: B, G, R, 0xFF
#else
// On big-endian machines the same 32-bit pixel lies in memory as 0xFF, R, G, B.
constexpr J_COLOR_SPACE Rgb32Order = JCS_EXT_ARGB;
#endif

// How the decoded rows become the image's.
enum class Rows { Direct, Cmyk, Rgb24 };

// base must stay the first member: libjpeg holds a pointer to it, and onError() casts that pointer
// back to the whole struct to reach jump.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Every error of libjpeg, allocation failures included, comes back to the setjmp of the
// step that called it. Only plain data lives in the frames in between.
[[noreturn]] void onError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

// Warnings (a stream that ends early, stray bytes) keep the decode going, silently.
void onMessage(j_common_ptr) {}
void onEmit(j_common_ptr, int) {}

// libjpeg calls this during long work. Going past the scan limit takes the same exit as a library
// error, so the running step fails.
void onProgress(j_common_ptr common)
{
    if (common->is_decompressor && reinterpret_cast<j_decompress_ptr>(common)->input_scan_number > MaxScans)
        onError(common);
}

// A source that reads a file (or any device) a block at a time, so that a large file is
// never held whole; its end reads as an end-of-image marker, as libjpeg's own sources do.
struct DeviceSource {
    // Must stay first, because fillInput() casts the library's source pointer back to
    // DeviceSource.
    jpeg_source_mgr base{};
    QIODevice *device = nullptr;
    JOCTET buffer[64 * 1024];
};

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr info)
{
    auto *source = reinterpret_cast<DeviceSource *>(info->src);
    qint64 count = source->device->read(reinterpret_cast<char *>(source->buffer), sizeof(source->buffer));
    // A read error and the end of the device are treated alike: both supply the two bytes of an
    // end marker. Because data is always supplied, libjpeg is never told to suspend.
    if (count <= 0) {
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        count = 2;
    }
    source->base.next_input_byte = source->buffer;
    source->base.bytes_in_buffer = size_t(count);
    return TRUE;
}

void skipInput(j_decompress_ptr info, long count)
{
    jpeg_source_mgr *source = info->src;
    // Skipping 100 bytes with 30 buffered uses up the 30, refills and moves on by the remaining
    // 70. Past the end of the device each refill still gives two bytes, so the loop finishes.
    while (count > long(source->bytes_in_buffer)) {
        count -= long(source->bytes_in_buffer);
        fillInput(info);
    }
    if (count > 0) {
        source->next_input_byte += count;
        source->bytes_in_buffer -= size_t(count);
    }
}

// Rounds up to a multiple of step: 10 by 4 gives 12, and 8 stays 8. A step of zero returns the
// value unchanged.
qint64 roundUp(qint64 value, qint64 step)
{
    return step > 0 ? (value + step - 1) / step * step : value;
}

} // namespace

// Keeps all that libjpeg points to at one fixed address on the heap, since info refers to errors,
// progress and the device source. The steps run in order: setUp(), readHeader(), prepare() and
// decodeRows(). Those that call into the library after setUp() set their own jump target, because
// a target is no longer valid once the function that called setjmp has returned.
struct JpegDecoder::State {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    jpeg_progress_mgr progress{};
    QByteArrayView stream;
    std::unique_ptr<DeviceSource> device;
    bool headerRead = false;
    bool failed = false;
    bool multipleScans = false;
    Rows rows = Rows::Direct;
    JOCTET *icc = nullptr;
    unsigned int iccLength = 0;

    // Also runs when readHeader() was never called: info is zeroed, and destroying it without a
    // memory manager does nothing. The profile was allocated with malloc by libjpeg, hence free().
    ~State()
    {
        jpeg_destroy_decompress(&info);
        std::free(icc);
    }
};

bool startsLikeJpeg(QByteArrayView bytes)
{
    return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

JpegDecoder::JpegDecoder(QByteArrayView stream)
    : m_state(std::make_unique<State>())
{
    m_state->stream = stream;
    setUp();
}

JpegDecoder::JpegDecoder(QIODevice *device)
    : m_state(std::make_unique<State>())
{
    m_state->device = std::make_unique<DeviceSource>();
    m_state->device->device = device;
    setUp();
}

// Only fills in the callback tables. Creating the decompressor can raise an error, so that waits
// for readHeader(), where a jump target exists.
void JpegDecoder::setUp()
{
    State &s = *m_state;
    s.info.err = jpeg_std_error(&s.errors.base);
    s.errors.base.error_exit = onError;
    s.errors.base.output_message = onMessage;
    s.errors.base.emit_message = onEmit;
    s.progress.progress_monitor = onProgress;
}

JpegDecoder::~JpegDecoder() = default;

bool JpegDecoder::readHeader()
{
    State &s = *m_state;
    // The header is read at most once; later calls return the first outcome.
    if (s.headerRead || s.failed)
        return s.headerRead;
    if (s.stream.isEmpty() && !s.device) {
        s.failed = true;
        return false;
    }
    // A library error below comes back here with a nonzero value. longjmp runs no destructors, so
    // no object that needs one may be alive between this point and the failing call.
    if (setjmp(s.errors.jump)) {
        s.failed = true;
        return false;
    }
    jpeg_create_decompress(&s.info);
    // jpeg_create_decompress() clears the struct except for err and client_data, so the progress
    // hook and the source are attached after it.
    s.info.progress = &s.progress;
    if (s.device) {
        jpeg_source_mgr &source = s.device->base;
        source.init_source = initSource;
        source.fill_input_buffer = fillInput;
        source.skip_input_data = skipInput;
        source.resync_to_restart = jpeg_resync_to_restart;
        source.term_source = termSource;
        s.info.src = &source;
    } else {
        jpeg_mem_src(&s.info, reinterpret_cast<const unsigned char *>(s.stream.data()), (unsigned long)s.stream.size());
    }
    // Has to come before jpeg_read_header(), which discards markers it was not told to save.
    jpeg_save_markers(&s.info, JPEG_APP0 + 2, 0xFFFF); // ICC profile chunks
    if (jpeg_read_header(&s.info, TRUE) != JPEG_HEADER_OK) {
        s.failed = true;
        return false;
    }
    s.multipleScans = jpeg_has_multiple_scans(&s.info);
    // A missing or incomplete profile is no failure; the image simply gets no colour space from
    // it.
    if (!jpeg_read_icc_profile(&s.info, &s.icc, &s.iccLength)) {
        s.icc = nullptr;
        s.iccLength = 0;
    }
    switch (s.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        s.info.out_color_space = JCS_GRAYSCALE;
        s.rows = Rows::Direct;
        break;
    case JCS_RGB:
    case JCS_YCbCr:
        s.info.out_color_space = Rgb32Order;
        s.rows = Rows::Direct;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        // libjpeg converts YCCK to CMYK itself, so decodeRows() has a single four-component case.
        s.info.out_color_space = JCS_CMYK;
        s.rows = Rows::Cmyk;
        break;
    default:
        // Three components of no known colour space are read as RGB, as Qt's reader does.
        if (s.info.num_components != 3) {
            s.failed = true;
            return false;
        }
        s.rows = Rows::Rgb24;
        break;
    }
    m_size = QSize(int(s.info.image_width), int(s.info.image_height));
    s.headerRead = true;
    return true;
}

// Sets the scale as Qt's reader chooses it and computes the output size.
bool JpegDecoder::prepare(const QSize &scaledSize)
{
    State &s = *m_state;
    if (!readHeader())
        return false;
    if (setjmp(s.errors.jump)) {
        s.failed = true;
        return false;
    }
    // Reset on each call, so that a smaller scale from an earlier request does not carry over to a
    // full-size one.
    s.info.scale_num = 1;
    s.info.scale_denom = 1;
    if (scaledSize.isValid() && !scaledSize.isEmpty()) {
        // The smaller of the two ratios keeps both sides covered. For 1600 x 1200 down to 300 x
        // 200, f is 5.33 and 8 / f is 1.5, which rounds up to 2/8 and gives 400 x 300. A target
        // larger than the image is held at 8/8.
        const double f = std::min(double(s.info.image_width) / scaledSize.width(),
                                  double(s.info.image_height) / scaledSize.height());
        s.info.scale_num = std::clamp(qCeil(8 / f), 1, 8);
        s.info.scale_denom = 8;
    }
    // Works out the output size without starting the decode, so memory can be judged first.
    jpeg_calc_output_dimensions(&s.info);
    return true;
}

qint64 JpegDecoder::memoryNeeded(const QSize &scaledSize)
{
    if (!prepare(scaledSize))
        return -1;
    const jpeg_decompress_struct &info = m_state->info;
    const qint64 width = info.output_width, height = info.output_height;
    const bool gray = info.out_color_space == JCS_GRAYSCALE;
    // Rows are padded to four bytes, as QImage does: 101 gray pixels take 104 bytes.
    const qint64 pixels = roundUp(width * (gray ? 1 : 4), 4) * height;
    qint64 library = LibraryOverhead + width * 4 * 2 * 16; // colour conversion and output rows
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info &component = info.comp_info[c];
        // Block counts are rounded up to whole sampling groups, as libjpeg pads its coefficient
        // arrays: 201 blocks at factor 2 count as 202.
        const qint64 blocksWide = roundUp(component.width_in_blocks, component.h_samp_factor);
        const qint64 blocksHigh = roundUp(component.height_in_blocks, component.v_samp_factor);
        // The sample rows of one band of blocks, with the context rows upsampling keeps.
        library += blocksWide * DCTSIZE * component.v_samp_factor * DCTSIZE * 4;
        // Progressive and multi-scan streams keep every coefficient until the last scan.
        if (m_state->multipleScans)
            library += blocksWide * blocksHigh * qint64(sizeof(JBLOCK));
    }
    qint64 scaling = 0;
    // The final scaling needs the target at four bytes a pixel while the decoded image still
    // exists, and for gray also a 32-bit copy of the source. Nothing is added when the decoded
    // size already matches.
    if (scaledSize.isValid() && !scaledSize.isEmpty() && QSize(int(width), int(height)) != scaledSize)
        scaling = qint64(scaledSize.width()) * scaledSize.height() * 4 + (gray ? width * height * 4 : 0);
    return pixels + library + scaling;
}

QImage JpegDecoder::read(const QSize &scaledSize)
{
    m_overBudget = false;
    m_outOfMemory = false;
    m_needed = memoryNeeded(scaledSize);
    if (m_needed < 0) {
        // The last message code tells an allocation failure in libjpeg from a bad stream.
        m_outOfMemory = m_state->errors.base.msg_code == JERR_OUT_OF_MEMORY;
        return {};
    }
    // Held until the function returns, so it covers the decode and the final scaling.
    std::optional<DecoderMemory::Reservation> reserved = DecoderMemory::reserve(m_needed);
    if (!reserved) {
        m_overBudget = true;
        return {};
    }
    State &s = *m_state;
    // libjpeg itself may not grow past its share; a stream that would makes it fail.
    s.info.mem->max_memory_to_use = long(std::min<qint64>(m_needed, qint64(LONG_MAX)));
    // Relies on the output size that prepare() computed through memoryNeeded(); decodeRows()
    // compares it again before writing.
    QImage image(int(s.info.output_width), int(s.info.output_height),
                 s.info.out_color_space == JCS_GRAYSCALE ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image.isNull()) {
        m_outOfMemory = true;
        return {};
    }
    if (!decodeRows(image)) {
        m_outOfMemory = s.errors.base.msg_code == JERR_OUT_OF_MEMORY;
        return {};
    }
    // Unit 1 is dots per inch and 2 is dots per centimetre: 300 per inch becomes 11811 per metre.
    // Any other unit leaves the image's default.
    if (s.info.density_unit == 1) {
        image.setDotsPerMeterX(int(100. * s.info.X_density / 2.54));
        image.setDotsPerMeterY(int(100. * s.info.Y_density / 2.54));
    } else if (s.info.density_unit == 2) {
        image.setDotsPerMeterX(int(100. * s.info.X_density));
        image.setDotsPerMeterY(int(100. * s.info.Y_density));
    }
    // This labels the pixels with the profile and does not convert them.
    if (s.icc)
        image.setColorSpace(QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char *>(s.icc), qsizetype(s.iccLength))));
    // Eighths seldom hit the requested size exactly. The aspect ratio is ignored so that the
    // result has precisely that size.
    if (scaledSize.isValid() && !scaledSize.isEmpty() && image.size() != scaledSize) {
        image = image.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_outOfMemory = image.isNull();
    }
    return image;
}

bool JpegDecoder::decodeRows(QImage &image)
{
    State &s = *m_state;
    // bits() may detach and allocate, so it is called before the jump target is set.
    uchar *const bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    if (setjmp(s.errors.jump)) {
        s.failed = true;
        return false;
    }
    JSAMPARRAY scratch = nullptr;
    // The one-row buffer comes from libjpeg's image pool, so the library frees it, also after an
    // error jump.
    if (s.rows != Rows::Direct)
        scratch = (*s.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&s.info), JPOOL_IMAGE,
                                               s.info.output_width * JDIMENSION(s.info.output_components), 1);
    jpeg_start_decompress(&s.info);
    const JDIMENSION width = s.info.output_width, height = s.info.output_height;
    // jpeg_start_decompress() computes the size anew. The row pointers below depend on it matching
    // the image; a larger size would write outside the pixels.
    if (int(width) != image.width() || int(height) != image.height())
        onError(reinterpret_cast<j_common_ptr>(&s.info));
    while (s.info.output_scanline < height) {
        uchar *const line = bits + qsizetype(s.info.output_scanline) * bytesPerLine;
        if (s.rows == Rows::Direct) {
            // Up to four rows are offered per call, but libjpeg may fill fewer. It advances
            // output_scanline itself, so the pointers are rebuilt from there on each pass.
            JSAMPROW rows[4];
            const JDIMENSION count = std::min<JDIMENSION>(4, height - s.info.output_scanline);
            for (JDIMENSION i = 0; i < count; ++i)
                rows[i] = line + qsizetype(i) * bytesPerLine;
            jpeg_read_scanlines(&s.info, rows, count);
            continue;
        }
        if (jpeg_read_scanlines(&s.info, scratch, 1) != 1)
            break;
        const JSAMPLE *in = scratch[0];
        auto *out = reinterpret_cast<QRgb *>(line);
        if (s.rows == Rows::Cmyk) {
            for (JDIMENSION x = 0; x < width; ++x, in += 4) {
                const int k = in[3];
                // The samples are inverted, with 255 meaning no ink, so colour times black gives
                // the light directly: 200 with k 128 gives 100.
                out[x] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
            }
        } else {
            for (JDIMENSION x = 0; x < width; ++x, in += 3)
                out[x] = qRgb(in[0], in[1], in[2]);
        }
    }
    // Finishing before all rows are read is an error in libjpeg; otherwise the clean-up is left to
    // the destructor of State.
    if (s.info.output_scanline == height)
        jpeg_finish_decompress(&s.info);
    return true;
}

} // namespace pictarn
