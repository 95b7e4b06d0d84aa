// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/VideoFrame.h"

#include "records/PathUtils.h"

#include <mutex>

#ifdef PICTARN_HAVE_FFMPEG
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}
#endif

namespace pictarn {

#ifdef PICTARN_HAVE_FFMPEG

namespace {

// Packets read before giving up on a first picture.
constexpr int MaximumPackets = 512;

// Owns the FFmpeg objects of one read, so that each early return in readFirstVideoFrame releases
// them. The release functions accept members that are still null, which covers a read that stops
// halfway. The format context, opened first, is closed last.
struct Input {
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    SwsContext *scaler = nullptr;
    ~Input()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

QImage toImage(Input &input)
{
    const AVFrame *frame = input.frame;
    if (frame->width <= 0 || frame->height <= 0)
        return {};
    QSize size(frame->width, frame->height);
    // Only larger pictures are scaled, keeping their shape: 1920 x 1080 becomes 1280 x 720.
    if (size.width() > VideoFrameMaximumSide || size.height() > VideoFrameMaximumSide)
        size.scale(VideoFrameMaximumSide, VideoFrameMaximumSide, Qt::KeepAspectRatio);
    input.scaler = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), size.width(),
                                  size.height(), AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!input.scaler)
        return {};
    // Both RGB32 formats store a pixel as one 32-bit value in the machine's byte order, so the
    // scaler can write straight into the image.
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // A packed format uses just the first plane; the row stride comes from the image because Qt
    // pads its rows.
    uint8_t *planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(input.scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) <= 0)
        return {};
    return image;
}

} // namespace

bool videoFramesAvailable()
{
    return true;
}

VideoFrame readFirstVideoFrame(const QString &path)
{
    // A clip that does not decode is shown as a placeholder; FFmpeg need not say so too.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    VideoFrame result;
    Input input;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2,asf,avi", 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // The explicit prefix keeps a path containing a colon from being read as another protocol.
    const QByteArray file = QByteArrayLiteral("file:") + pathBytes(path);
    const int opened = avformat_open_input(&input.format, file.constData(), nullptr, &options);
    // Opening leaves the options it did not use in the dictionary, so it is freed whether or not
    // the open succeeded.
    av_dict_free(&options);
    if (opened < 0)
        return result;
    if (avformat_find_stream_info(input.format, nullptr) < 0)
        return result;
    // FFmpeg counts in microseconds here: 2,500,000 becomes 2500. An unknown length is negative
    // and stays unset. The length is stored before decoding starts, so it survives when no picture
    // can be read.
    if (input.format->duration > 0)
        result.milliseconds = input.format->duration / (AV_TIME_BASE / 1000);
    const AVCodec *decoder = nullptr;
    const int stream = av_find_best_stream(input.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder)
        return result;
    input.codec = avcodec_alloc_context3(decoder);
    input.packet = av_packet_alloc();
    input.frame = av_frame_alloc();
    if (!input.codec || !input.packet || !input.frame
        || avcodec_parameters_to_context(input.codec, input.format->streams[stream]->codecpar) < 0
        || avcodec_open2(input.codec, decoder, nullptr) < 0)
        return result;
    // Packets of other streams, such as sound, count towards the limit too.
    for (int packets = 0; packets < MaximumPackets && av_read_frame(input.format, input.packet) >= 0; ++packets) {
        const bool ours = input.packet->stream_index == stream;
        const int sent = ours ? avcodec_send_packet(input.codec, input.packet) : 0;
        // Each packet read has to be released, whichever stream it came from; the decoder keeps
        // its own reference to the data it needs.
        av_packet_unref(input.packet);
        if (sent < 0)
            continue;
        // A decoder may need several packets before it gives a picture, so a failed receive just
        // moves on to the next packet.
        if (ours && avcodec_receive_frame(input.codec, input.frame) == 0) {
            result.image = toImage(input);
            return result;
        }
    }
    // The decoder may still hold the first picture.
    if (avcodec_send_packet(input.codec, nullptr) >= 0 && avcodec_receive_frame(input.codec, input.frame) == 0)
        result.image = toImage(input);
    return result;
}

#else

bool videoFramesAvailable()
{
    return false;
}

VideoFrame readFirstVideoFrame(const QString &)
{
    // A null image and no length, the same result as for a clip that cannot be opened.
    return {};
}

#endif

} // namespace pictarn
