// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>

#include <memory>

class QIODevice;

namespace pictarn {

// Decodes one JPEG stream with libjpeg, straight into the rows of a QImage: Format_RGB32
// for colour streams (CMYK and YCCK streams as Adobe writes them, inverted), Format_Grayscale8
// for gray ones. The pixels are those of Qt's JPEG reader for the same stream and options.
// Every failure of the library, allocation failures included, ends the decode with a null
// image; a stream that ends early gives the rows libjpeg could fill, as a whole image.
// The decoder memory is reserved before anything is allocated for the pixels.
class JpegDecoder
{
public:
    // The bytes must outlive the decoder.
    explicit JpegDecoder(QByteArrayView stream);
    // Reads the stream from an open device, a block at a time; the device must outlive
    // the decoder.
    explicit JpegDecoder(QIODevice *device);
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder &) = delete;
    JpegDecoder &operator=(const JpegDecoder &) = delete;

    // Reads the header; false when libjpeg cannot read one.
    bool readHeader();
    // The full size the header declares; valid after readHeader().
    QSize size() const { return m_size; }

    // Decoder memory that a decode at `scaledSize` (full size when invalid) needs at once,
    // or -1 when the header cannot be decoded at that size.
    qint64 memoryNeeded(const QSize &scaledSize = {});

    // Decodes the whole stream. With a valid scaled size the stream is decoded at the
    // smallest eighth of its size that still covers that size, then smoothly scaled to it.
    // A null image on failure; overBudget() tells a decode refused for its memory.
    QImage read(const QSize &scaledSize = {});
    bool overBudget() const { return m_overBudget; }
    // The last read failed for want of memory (libjpeg's or the image's), not for the stream.
    bool outOfMemory() const { return m_outOfMemory; }
    qint64 lastMemoryNeeded() const { return m_needed; }

private:
    struct State;
    void setUp();
    bool prepare(const QSize &scaledSize);
    bool decodeRows(QImage &image);

    std::unique_ptr<State> m_state;
    QSize m_size;
    bool m_overBudget = false;
    bool m_outOfMemory = false;
    qint64 m_needed = 0;
};

// True for bytes that begin with a JPEG start-of-image marker.
bool startsLikeJpeg(QByteArrayView bytes);

} // namespace pictarn
