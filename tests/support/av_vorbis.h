/*
 * Turns interleaved 16-bit stereo samples at 44100 Hz into a complete Ogg Vorbis stream held in a
 * string. Samples go frame by frame into the encoder, finished packets are drained into the muxer,
 * and the muxer writes to a growing memory buffer that is copied out at the end. The `ok` flag
 * carries a failure past the remaining steps to the shared clean-up.
 */
#pragma once
// Ogg Vorbis from libavcodec's own Vorbis encoder, muxed into Ogg by libavformat in memory:
// a stream laid out by another encoder than the kit's.
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

inline bool AvEncodeVorbisStereo(const std::vector<int16_t>& interleaved, std::string* ogg) {
    const AVCodec* codec = avcodec_find_encoder_by_name("vorbis");
    if (codec == nullptr) {
        return false;
    }
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "ogg", nullptr) < 0) {
        return false;
    }
    AVStream* stream = avformat_new_stream(fmt, nullptr);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->sample_rate = 44100;
    ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&ctx->ch_layout, 2);
    // libavcodec marks this encoder experimental, and avcodec_open2 refuses it at a stricter
    // level.
    ctx->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    ctx->time_base = AVRational{1, 44100};
    // Puts the Vorbis headers in the context's extradata, which the muxer needs before the first
    // packet.
    ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    bool ok = avcodec_open2(ctx, codec, nullptr) >= 0 &&
              avcodec_parameters_from_context(stream->codecpar, ctx) >= 0;
    stream->time_base = ctx->time_base;
    ok = ok && avio_open_dyn_buf(&fmt->pb) >= 0 && avformat_write_header(fmt, nullptr) >= 0;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    const size_t frames = interleaved.size() / 2;
    size_t at = 0;
    auto drain = [&] {
        while (avcodec_receive_packet(ctx, packet) == 0) {
            packet->stream_index = 0;
            // avformat_write_header may change the stream's time base, so timestamps are converted
            // here.
            av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
            av_interleaved_write_frame(fmt, packet);
        }
    };
    while (ok && at < frames) {
        // The last frame takes what is left: with a frame_size of 64 and 100 sample pairs, n is
        // 64, then 36.
        const int n = static_cast<int>(std::min<size_t>(ctx->frame_size, frames - at));
        frame->nb_samples = n;
        frame->format = ctx->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
        frame->sample_rate = 44100;
        ok = av_frame_get_buffer(frame, 0) >= 0;
        for (int c = 0; ok && c < 2; ++c) {
            float* dst = reinterpret_cast<float*>(frame->data[c]);
            for (int i = 0; i < n; ++i) {
                dst[i] = interleaved[(at + static_cast<size_t>(i)) * 2 + static_cast<size_t>(c)] /
                         32768.0f;
            }
        }
        frame->pts = static_cast<int64_t>(at);
        ok = ok && avcodec_send_frame(ctx, frame) >= 0;
        av_frame_unref(frame);
        drain();
        at += static_cast<size_t>(n);
    }
    // A null frame starts the flush; the drain after it writes the packets the encoder still held.
    avcodec_send_frame(ctx, nullptr);
    drain();
    if (ok) {
        av_write_trailer(fmt);
    }
    uint8_t* bytes = nullptr;
    const int size = fmt->pb != nullptr ? avio_close_dyn_buf(fmt->pb, &bytes) : 0;
    fmt->pb = nullptr;
    if (ok && size > 0) {
        ogg->assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    }
    av_free(bytes);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    avformat_free_context(fmt);
    return ok && size > 0;
}
