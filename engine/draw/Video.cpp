/*
 * Reads and writes mp4 video through FFmpeg. Probing and decoding both start in OpenChecked, which
 * hands back an open container only when the limits hold; the decoder then pulls packets from it,
 * feeds the codec and converts each frame into one pixel buffer that is reused. Writing runs the
 * other way: painted pixels are converted to YUV, encoded and muxed, with a single cleanup path at
 * the end. A failure while opening or writing ends in a false or empty result and a reason in
 * `why`, if the caller passed one.
 */
#include "engine/draw/Video.h"

#include <system_error>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

void Say(std::string* why, std::string text) {
  if (why) *why = std::move(text);
}

// Fits only contexts opened for reading, since avformat_close_input also closes the input file.
// The output context in WriteMp4 is released differently.
struct FormatCloser {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;

// Opens the local file with the mp4 demuxer and the "file" protocol only, and checks its one video
// stream against the limits. Returns the stream's index through `stream`.
FormatPtr OpenChecked(const std::filesystem::path& file, const VideoLimits& limits, VideoInfo& info, int& stream,
                      std::string* why) {
  // The overloads taking an error_code do not throw, so a missing file becomes an ordinary
  // refusal.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Say(why, "not a file");
    return nullptr;
  }
  const uintmax_t bytes = std::filesystem::file_size(file, ec);
  if (ec || bytes == 0 || bytes > limits.maxBytes) {
    Say(why, ec ? "size unreadable" : "file size out of bounds");
    return nullptr;
  }
  // This log level is global to the process, not tied to this file.
  av_log_set_level(AV_LOG_QUIET);  // the reasons are reported by the callers
  const AVInputFormat* mp4 = av_find_input_format("mp4");
  if (!mp4) {
    Say(why, "no mp4 demuxer");
    return nullptr;
  }
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "enable_drefs", "0", 0);
  AVFormatContext* raw = nullptr;
  // "file:" in front: a name holding a colon is never taken for another protocol.
  const std::string address = "file:" + std::filesystem::absolute(file, ec).string();
  const int opened = avformat_open_input(&raw, address.c_str(), mp4, &options);
  // FFmpeg leaves the options it did not use in the dictionary, so it is freed whether or not the
  // open succeeded. On failure avformat_open_input frees the context itself, which is why `raw`
  // gets an owner only further down.
  av_dict_free(&options);
  if (opened < 0) {
    Say(why, "not an mp4 file: " + AvError(opened));
    return nullptr;
  }
  FormatPtr format(raw);
  if (const int found = avformat_find_stream_info(format.get(), nullptr); found < 0) {
    Say(why, "unreadable streams: " + AvError(found));
    return nullptr;
  }
  // Sound and other streams are not counted, so a video with an audio track passes.
  int videos = 0;
  stream = -1;
  for (unsigned i = 0; i < format->nb_streams; ++i)
    if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
      ++videos;
      stream = static_cast<int>(i);
    }
  if (videos != 1) {
    Say(why, "needs exactly one video stream, has " + std::to_string(videos));
    return nullptr;
  }
  const AVStream* s = format->streams[stream];
  // `info` is filled before the checks are done, so after a refusal it may hold partial values;
  // both callers discard it then.
  info.width = s->codecpar->width;
  info.height = s->codecpar->height;
  if (info.width <= 0 || info.height <= 0 || info.width > limits.maxWidth || info.height > limits.maxHeight) {
    Say(why, "picture size out of bounds");
    return nullptr;
  }
  // The container's duration counts in AV_TIME_BASE units, a million to the second: 12500000 gives
  // 12.5 s. Without one, the video stream's own duration is used, in that stream's time base.
  if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
    info.seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
  else if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
    info.seconds = static_cast<double>(s->duration) * av_q2d(s->time_base);
  // When neither duration is known, seconds is still 0 and the file is refused here. Written as a
  // negation, the test would catch NaN as well.
  if (!(info.seconds > 0.0) || info.seconds > limits.maxSeconds) {
    Say(why, "duration out of bounds");
    return nullptr;
  }
  info.frameRate = s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0 ? av_q2d(s->avg_frame_rate) : 0.0;
  return format;
}

}  // namespace

std::optional<VideoInfo> ProbeVideoFile(const std::filesystem::path& file, const VideoLimits& limits,
                                        std::string* why) {
  VideoInfo info;
  int stream = -1;
  // The returned container is a temporary and closes at the end of this condition; only `info`
  // outlives it. No codec is looked up, so a file that passes here can still fail in
  // VideoDecoder::Open.
  if (!OpenChecked(file, limits, info, stream, why)) return std::nullopt;
  return info;
}

// The destructor body runs before the members are destroyed, so the codec goes before the
// container it was set up from. The FFmpeg free functions used here accept null, which lets Open
// drop a half-built Impl at any step.
struct VideoDecoder::Impl {
  FormatPtr format;
  int stream = -1;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scale = nullptr;
  // Set once the codec has been told that no more packets follow; from then on Next must not feed
  // it again until Rewind.
  bool draining = false;
  double startSeconds = 0.0;

  ~Impl() {
    sws_freeContext(scale);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
  }
};

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::filesystem::path& file, const VideoLimits& limits,
                                                 std::string* why) {
  // The constructor is private, so make_unique cannot be used. m_impl is set only at the very end,
  // so a decoder that reaches the caller has one, and Next and Rewind rely on that.
  std::unique_ptr<VideoDecoder> decoder(new VideoDecoder());
  auto impl = std::make_unique<Impl>();
  impl->format = OpenChecked(file, limits, decoder->m_info, impl->stream, why);
  if (!impl->format) return nullptr;
  const AVStream* s = impl->format->streams[impl->stream];
  const AVCodec* codec = avcodec_find_decoder(s->codecpar->codec_id);
  if (!codec) {
    Say(why, "no decoder for the video");
    return nullptr;
  }
  impl->codec = avcodec_alloc_context3(codec);
  impl->frame = av_frame_alloc();
  impl->packet = av_packet_alloc();
  if (!impl->codec || !impl->frame || !impl->packet || avcodec_parameters_to_context(impl->codec, s->codecpar) < 0) {
    Say(why, "out of memory");
    return nullptr;
  }
  if (const int opened = avcodec_open2(impl->codec, codec, nullptr); opened < 0) {
    Say(why, "decoder failed: " + AvError(opened));
    return nullptr;
  }
  // Subtracted from the timestamps so that FrameTime starts near 0. A start of 3000 in units of
  // 1/30000 s is 0.1 s, and a frame stamped 4000 then shows at about 0.033 s.
  impl->startSeconds = s->start_time != AV_NOPTS_VALUE ? static_cast<double>(s->start_time) * av_q2d(s->time_base) : 0.0;
  // Opaque black until the first frame. The size stays fixed from here on, and Next writes into
  // the buffer without resizing it.
  decoder->m_pixels.assign(static_cast<size_t>(decoder->m_info.width) * static_cast<size_t>(decoder->m_info.height),
                           0xff000000u);
  decoder->m_impl = std::move(impl);
  return decoder;
}

// Defined here because unique_ptr needs the complete Impl to delete it.
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Next() {
  Impl& d = *m_impl;
  for (;;) {
    // Asks for a frame before feeding more, since one packet can yield no frame or several.
    const int got = avcodec_receive_frame(d.codec, d.frame);
    if (got == 0) break;
    if (got == AVERROR_EOF) return false;
    if (got != AVERROR(EAGAIN)) return false;
    if (d.draining) return false;
    // The decoder wants more: the next packet of the video stream, or the end.
    for (;;) {
      const int read = av_read_frame(d.format.get(), d.packet);
      // Any read failure counts as the end. The null packet makes the codec give out the frames it
      // still holds before it reports the end.
      if (read < 0) {
        d.draining = true;
        avcodec_send_packet(d.codec, nullptr);
        break;
      }
      const bool ours = d.packet->stream_index == d.stream;
      const int sent = ours ? avcodec_send_packet(d.codec, d.packet) : 0;
      // av_read_frame hands over a new reference each time, so it is dropped for skipped packets
      // as well as for sent ones.
      av_packet_unref(d.packet);
      if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
      if (ours) break;
    }
  }
  const AVStream* s = d.format->streams[d.stream];
  const int64_t pts = d.frame->best_effort_timestamp;
  m_frameTime = pts != AV_NOPTS_VALUE ? static_cast<double>(pts) * av_q2d(s->time_base) - d.startSeconds : m_frameTime;
  if (d.frame->width != m_info.width || d.frame->height != m_info.height) {
    av_frame_unref(d.frame);
    return false;  // a picture size change mid-stream is not a promotion video
  }
  // Returns the same context while sizes and pixel format stay the same; otherwise it frees the
  // old one and makes another. The result must therefore replace d.scale, even when it is null.
  d.scale = sws_getCachedContext(d.scale, d.frame->width, d.frame->height, static_cast<AVPixelFormat>(d.frame->format),
                                 m_info.width, m_info.height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
                                 nullptr);
  if (!d.scale) {
    av_frame_unref(d.frame);
    return false;
  }
  // BGRA bytes are 0xAARRGGBB words on a little-endian machine.
  uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(m_pixels.data())};
  const int pitch[1] = {m_info.width * 4};
  sws_scale(d.scale, d.frame->data, d.frame->linesize, 0, d.frame->height, planes, pitch);
  av_frame_unref(d.frame);
  return true;
}

bool VideoDecoder::Rewind() {
  Impl& d = *m_impl;
  if (av_seek_frame(d.format.get(), d.stream, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
      avformat_seek_file(d.format.get(), d.stream, INT64_MIN, 0, 0, 0) < 0)
    return false;
  // Clears frames buffered from the old position and the end-of-stream state; without it a drained
  // codec would take no more packets. Pixels() keeps the old picture until the next Next().
  avcodec_flush_buffers(d.codec);
  d.draining = false;
  m_frameTime = 0.0;
  return true;
}

bool WriteMp4(const std::filesystem::path& file, int width, int height, int fps, int frames,
              const std::function<void(int, uint32_t*)>& paint, std::string* why) {
  // YUV420P stores colour at half the width and height, so both must be even: 640 × 360 has 320 ×
  // 180 colour planes.
  if (width <= 0 || height <= 0 || width % 2 || height % 2 || fps <= 0 || frames <= 0) {
    Say(why, "bad picture size, rate or frame count");
    return false;
  }
  av_log_set_level(AV_LOG_QUIET);  // the reasons are reported by the callers
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!codec) {
    Say(why, "no MPEG-4 encoder");
    return false;
  }
  AVFormatContext* out = nullptr;
  if (avformat_alloc_output_context2(&out, nullptr, "mp4", file.string().c_str()) < 0 || !out) {
    Say(why, "no mp4 muxer");
    return false;
  }
  AVCodecContext* enc = avcodec_alloc_context3(codec);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  SwsContext* scale = nullptr;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  bool ok = false;
  // Sends one frame, or null to flush, and writes out the packets that are ready. Running out of
  // packets is success, whether the encoder wants more input or has finished.
  auto drain = [&](AVStream* stream, AVFrame* in) {
    if (avcodec_send_frame(enc, in) < 0) return false;
    for (;;) {
      const int got = avcodec_receive_packet(enc, packet);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return false;
      // The encoder counts in frames, but the muxer may pick a finer time base. At 30 fps, frame
      // 15 becomes 7680 in units of 1/15360 s.
      av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(out, packet) < 0) return false;
    }
  };
  // Runs once; a break jumps to the shared cleanup with `ok` still false.
  do {
    AVStream* stream = avformat_new_stream(out, nullptr);
    if (!enc || !frame || !packet || !stream) break;
    enc->width = width;
    enc->height = height;
    enc->time_base = AVRational{1, fps};
    enc->framerate = AVRational{fps, 1};
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->gop_size = 1;
    enc->max_b_frames = 0;
    enc->flags |= AV_CODEC_FLAG_QSCALE;
    enc->global_quality = FF_QP2LAMBDA * 2;
    // Has to be set before avcodec_open2, because it decides where the encoder puts its headers.
    if (out->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(enc, codec, nullptr) < 0 || avcodec_parameters_from_context(stream->codecpar, enc) < 0) break;
    stream->time_base = enc->time_base;
    stream->avg_frame_rate = enc->framerate;
    if (avio_open(&out->pb, file.string().c_str(), AVIO_FLAG_WRITE) < 0) break;
    if (avformat_write_header(out, nullptr) < 0) break;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 0) < 0) break;
    scale = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                           nullptr, nullptr);
    if (!scale) break;
    bool written = true;
    for (int i = 0; i < frames && written; ++i) {
      // The buffer is not cleared in between, so paint finds the previous frame's pixels in it,
      // and zeros at index 0.
      paint(i, pixels.data());
      // The encoder may still hold a reference to the last frame's buffer; this makes a fresh one
      // when it does.
      if (av_frame_make_writable(frame) < 0) {
        written = false;
        break;
      }
      const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(pixels.data())};
      const int pitch[1] = {width * 4};
      sws_scale(scale, planes, pitch, 0, height, frame->data, frame->linesize);
      frame->pts = i;
      written = drain(stream, frame);
    }
    // The flush has to come before the trailer, which writes the index that covers all packets.
    if (!written || !drain(stream, nullptr)) break;
    if (av_write_trailer(out) < 0) break;
    ok = true;
  } while (false);
  sws_freeContext(scale);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&enc);
  if (out->pb) avio_closep(&out->pb);
  avformat_free_context(out);
  if (!ok) {
    Say(why, "writing the mp4 failed");
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }
  return ok;
}
