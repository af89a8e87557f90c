#include "export/ffmpeg/ffmpeg_video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <array>
#include <cmath>

#include "host/clock.h"

namespace projector {
namespace {

constexpr uint64_t kMicrosPerSecond = 1000000;
constexpr int kKeyFrameSeconds = 5;
// More frame threads than this make a 1280 x 960 encode no faster, only bigger in memory; RGB
// frames are twice the size of 4:2:0 ones, so they get fewer.
constexpr unsigned kMostEncoderThreads = 8;
constexpr unsigned kMostRgbEncoderThreads = 5;
// libvpx codes one frame at a time, its threads splitting the rows: on this machine two were
// as fast as four or eight for the demo show (22 s against 23-28 s at 1280 x 960), with less
// processor time and memory; more threads only wait for each other.
constexpr unsigned kMostVp9EncoderThreads = 2;
constexpr int64_t kAudioBitRate = 128000;
constexpr int kDefaultAudioFrame = 1024;  // for encoders that take any length (PCM)
// x264: the fastest preset that still codes still pictures well; these flat, sharp-edged
// pictures are what the animation tuning is for.
constexpr char kX264Preset[] = "superfast";
constexpr char kX264Tune[] = "animation";

std::string errorText(int error) {
  std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
  av_strerror(error, text.data(), text.size());
  return text.data();
}

// Limited-range BT.601 of an 8-bit colour, as decoders expect of untagged video.
struct Yuv {
  uint8_t y, u, v;
};
Yuv yuvOf(const Rgb& c) {
  const double r = c.r, g = c.g, b = c.b;
  const auto level = [](double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0l, 255l));
  };
  return {level(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255),
          level(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255),
          level(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255)};
}

}  // namespace

bool videoCodecsAvailable(const VideoCodecs& codecs, std::string& reason) {
  if (!av_guess_format(codecs.muxer, nullptr, nullptr)) {
    reason = std::string("the installed FFmpeg libraries cannot write ") + codecs.muxer;
    return false;
  }
  for (const char* name : {codecs.video, codecs.audio}) {
    if (!avcodec_find_encoder_by_name(name)) {
      reason = std::string("the installed FFmpeg libraries have no ") + name + " encoder";
      return false;
    }
  }
  return true;
}

FfmpegVideoWriter::FfmpegVideoWriter(const ExportSettings& settings, OutputGeometry geometry,
                                     unsigned threads)
    : out_(settings.path), geometry_(std::move(geometry)), fps_(settings.fps) {
  av_log_set_level(AV_LOG_ERROR);  // the encoders' reports are not for the viewer
  try {
    const VideoCodecs codecs = videoCodecsOf(settings.kind, settings.lossless);
    int error = avformat_alloc_output_context2(&format_, nullptr, codecs.muxer, nullptr);
    if (error < 0) fail("cannot set up the " + std::string(codecs.muxer) + " file", error);
    packet_ = av_packet_alloc();
    openVideo(settings, codecs, threads);
    openAudio(codecs);
    if (!out_.open()) throw ExportError(out_.target().string(), out_.reason());
    error = avio_open(&format_->pb, out_.writingPath().c_str(), AVIO_FLAG_WRITE);
    if (error < 0) fail("cannot create the file", error);
    error = avformat_write_header(format_, nullptr);
    if (error < 0) fail("cannot write the file's header", error);
  } catch (...) {
    release();  // a constructor that throws gets no destructor
    throw;
  }
}

FfmpegVideoWriter::~FfmpegVideoWriter() {
  release();
}

void FfmpegVideoWriter::release() {
  if (format_ && format_->pb) avio_closep(&format_->pb);
  avformat_free_context(format_);
  format_ = nullptr;
  avcodec_free_context(&video_);
  avcodec_free_context(&audio_);
  av_frame_free(&picture_);
  av_frame_free(&audioFrame_);
  av_packet_free(&packet_);
}

void FfmpegVideoWriter::fail(const std::string& what, int error) {
  throw ExportError(out_.target().string(), what + " (" + errorText(error) + ")");
}

void FfmpegVideoWriter::openVideo(const ExportSettings& settings, const VideoCodecs& codecs,
                                  unsigned threads) {
  const AVCodec* codec = avcodec_find_encoder_by_name(codecs.video);
  if (!codec) throw ExportError(out_.target().string(), std::string("no encoder ") + codecs.video);
  video_ = avcodec_alloc_context3(codec);
  videoStream_ = avformat_new_stream(format_, nullptr);
  if (!video_ || !videoStream_) fail("out of memory", AVERROR(ENOMEM));
  const bool x264 = std::string(codecs.video).rfind("libx264", 0) == 0;
  const bool rgb = std::string(codecs.video) == "libx264rgb";
  video_->width = geometry_.width;
  video_->height = geometry_.height;
  video_->sample_aspect_ratio = {geometry_.aspectNum, geometry_.aspectDen};
  video_->time_base = {1, static_cast<int>(fps_)};
  video_->framerate = {static_cast<int>(fps_), 1};
  video_->gop_size = static_cast<int>(fps_) * kKeyFrameSeconds;
  video_->pix_fmt = rgb ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_YUV420P;
  video_->thread_count = static_cast<int>(
      std::min(threads, !x264 ? kMostVp9EncoderThreads
                              : (rgb ? kMostRgbEncoderThreads : kMostEncoderThreads)));
  if (!rgb) {
    video_->color_range = AVCOL_RANGE_MPEG;
    video_->colorspace = AVCOL_SPC_SMPTE170M;
    video_->color_primaries = AVCOL_PRI_SMPTE170M;
    video_->color_trc = AVCOL_TRC_SMPTE170M;
  }
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

  AVDictionary* options = nullptr;
  if (x264) {
    av_dict_set(&options, "preset", kX264Preset, 0);
    av_dict_set(&options, "tune", kX264Tune, 0);
    // Frames waiting for the threads cost memory and buy no speed here. No reordered frames:
    // with pictures that stand for seconds, a reordered frame's decoding time lies far before
    // its showing time, and a file's video then ends at the last decoding time (the stream
    // came out up to a second short). Without them x264 is also faster and smaller in memory
    // here, for files about a tenth bigger.
    av_dict_set(&options, "x264-params", "sync-lookahead=0:bframes=0", 0);
    const int crf = settings.lossless ? 0 : settings.quality.value_or(kH264DefaultQuality);
    av_dict_set(&options, "crf", std::to_string(crf).c_str(), 0);
  } else {
    // VP9 for the web: constant quality, the realtime speed settings, rows in parallel.
    video_->bit_rate = 0;
    av_dict_set(&options, "crf",
                std::to_string(settings.quality.value_or(kVp9DefaultQuality)).c_str(), 0);
    av_dict_set(&options, "deadline", "realtime", 0);
    av_dict_set(&options, "cpu-used", "8", 0);
    av_dict_set(&options, "row-mt", "1", 0);
    av_dict_set(&options, "tile-columns", "2", 0);
    // No frames held back to look ahead: they cost memory (70 MB at 1280 x 960) and would
    // reorder frames; the realtime settings gain nothing from them here.
    av_dict_set(&options, "lag-in-frames", "0", 0);
  }
  const int error = avcodec_open2(video_, codec, &options);
  av_dict_free(&options);
  if (error < 0) fail(std::string("cannot start the ") + codecs.video + " encoder", error);
  avcodec_parameters_from_context(videoStream_->codecpar, video_);
  videoStream_->time_base = video_->time_base;
  videoStream_->avg_frame_rate = video_->framerate;
  videoStream_->sample_aspect_ratio = video_->sample_aspect_ratio;

  picture_ = av_frame_alloc();
  if (!picture_) fail("out of memory", AVERROR(ENOMEM));
}

void FfmpegVideoWriter::openAudio(const VideoCodecs& codecs) {
  const AVCodec* codec = avcodec_find_encoder_by_name(codecs.audio);
  if (!codec) throw ExportError(out_.target().string(), std::string("no encoder ") + codecs.audio);
  audio_ = avcodec_alloc_context3(codec);
  audioStream_ = avformat_new_stream(format_, nullptr);
  if (!audio_ || !audioStream_) fail("out of memory", AVERROR(ENOMEM));
  audio_->sample_rate = kSampleRate;
  av_channel_layout_default(&audio_->ch_layout, 1);
  // The speaker's 16-bit samples go in as they are, or as floats for encoders that want them.
  audio_->sample_fmt = AV_SAMPLE_FMT_NONE;
  for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f) {
    if (*f == AV_SAMPLE_FMT_S16 || *f == AV_SAMPLE_FMT_S16P || *f == AV_SAMPLE_FMT_FLT ||
        *f == AV_SAMPLE_FMT_FLTP) {
      audio_->sample_fmt = *f;
      break;
    }
  }
  if (audio_->sample_fmt == AV_SAMPLE_FMT_NONE)
    throw ExportError(out_.target().string(),
                      std::string(codecs.audio) + " takes no sample format we give");
  if (std::string(codecs.audio) != "flac") audio_->bit_rate = kAudioBitRate;
  audio_->time_base = {1, kSampleRate};
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const int error = avcodec_open2(audio_, codec, nullptr);
  if (error < 0) fail(std::string("cannot start the ") + codecs.audio + " encoder", error);
  avcodec_parameters_from_context(audioStream_->codecpar, audio_);
  audioStream_->time_base = audio_->time_base;
  audioFrame_ = av_frame_alloc();
  if (!audioFrame_) fail("out of memory", AVERROR(ENOMEM));
}

void FfmpegVideoWriter::send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
  int error = avcodec_send_frame(codec, frame);
  if (error < 0) fail("the encoder refused a frame", error);
  for (;;) {
    error = avcodec_receive_packet(codec, packet_);
    if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return;
    if (error < 0) fail("the encoder failed", error);
    av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
    packet_->stream_index = stream->index;
    error = av_interleaved_write_frame(format_, packet_);
    if (error >= 0 && format_->pb->error < 0) error = format_->pb->error;
    if (error < 0) fail("cannot write", error);
  }
}

void FfmpegVideoWriter::convert(const ShownPicture& picture) {
  // The encoder may still hold the last picture: a new one gets buffers of its own.
  av_frame_unref(picture_);
  picture_->format = video_->pix_fmt;
  picture_->width = geometry_.width;
  picture_->height = geometry_.height;
  int error = av_frame_get_buffer(picture_, 0);
  if (error < 0) fail("out of memory", error);
  scaled_.resize(static_cast<std::size_t>(geometry_.width) * geometry_.height);
  scaleIndices(picture, geometry_, {0, 0, geometry_.width, geometry_.height}, scaled_.data());
  const int w = geometry_.width, h = geometry_.height;
  if (video_->pix_fmt == AV_PIX_FMT_RGB24) {
    for (int y = 0; y < h; ++y) {
      uint8_t* line = picture_->data[0] + static_cast<std::ptrdiff_t>(y) * picture_->linesize[0];
      const uint8_t* in = scaled_.data() + static_cast<std::size_t>(y) * w;
      for (int x = 0; x < w; ++x) {
        const Rgb c = picture.colours[in[x] & 15];
        line[3 * x] = c.r;
        line[3 * x + 1] = c.g;
        line[3 * x + 2] = c.b;
      }
    }
    return;
  }
  std::array<Yuv, 16> table{};
  for (std::size_t c = 0; c < table.size(); ++c) table[c] = yuvOf(picture.colours[c]);
  for (int y = 0; y < h; ++y) {
    uint8_t* line = picture_->data[0] + static_cast<std::ptrdiff_t>(y) * picture_->linesize[0];
    const uint8_t* in = scaled_.data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x) line[x] = table[in[x] & 15].y;
  }
  // Each chroma sample takes the colour of the top-left pixel of its 2 x 2 block; at even
  // scales that block is one stored pixel, so the colours stay exact.
  for (int y = 0; y < (h + 1) / 2; ++y) {
    uint8_t* u = picture_->data[1] + static_cast<std::ptrdiff_t>(y) * picture_->linesize[1];
    uint8_t* v = picture_->data[2] + static_cast<std::ptrdiff_t>(y) * picture_->linesize[2];
    const uint8_t* in = scaled_.data() + static_cast<std::size_t>(2 * y) * w;
    for (int x = 0; x < (w + 1) / 2; ++x) {
      const Yuv& c = table[in[2 * x] & 15];
      u[x] = c.u;
      v[x] = c.v;
    }
  }
}

int64_t FfmpegVideoWriter::framesBefore(uint64_t micros) const {
  // Frame k stands at k / fps s.
  return static_cast<int64_t>((static_cast<WideUnsigned>(micros) * fps_ + kMicrosPerSecond - 1) /
                              kMicrosPerSecond);
}

void FfmpegVideoWriter::sendCurrent(int64_t frame) {
  picture_->pts = frame;
  send(video_, videoStream_, picture_);
  lastSent_ = frame;
}

void FfmpegVideoWriter::show(const ShownPicture& picture, uint64_t atMicros) {
  // The picture standing until now shows at the frames before atMicros; if there are any, it
  // goes to the encoder once, at the first of them, and lasts until the next picture's frame.
  if (picture_->buf[0] && framesBefore(atMicros) > nextFrame_) sendCurrent(nextFrame_);
  nextFrame_ = framesBefore(atMicros);
  convert(picture);
}

void FfmpegVideoWriter::sound(std::span<const int16_t> samples) {
  pendingSound_.insert(pendingSound_.end(), samples.begin(), samples.end());
  encodeAudio(false);
}

void FfmpegVideoWriter::encodeAudio(bool last) {
  const int frameSize = audio_->frame_size > 0 ? audio_->frame_size : kDefaultAudioFrame;
  const bool smallLast = audio_->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME ||
                         audio_->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE ||
                         audio_->frame_size == 0;
  std::size_t used = 0;
  while (pendingSound_.size() - used >= static_cast<std::size_t>(frameSize) ||
         (last && used < pendingSound_.size())) {
    const int available = static_cast<int>(
        std::min<std::size_t>(pendingSound_.size() - used, static_cast<std::size_t>(frameSize)));
    // An encoder that needs whole frames gets the last one padded with silence.
    const int n = available < frameSize && !smallLast ? frameSize : available;
    av_frame_unref(audioFrame_);
    audioFrame_->format = audio_->sample_fmt;
    audioFrame_->nb_samples = n;
    audioFrame_->sample_rate = kSampleRate;
    av_channel_layout_copy(&audioFrame_->ch_layout, &audio_->ch_layout);
    const int error = av_frame_get_buffer(audioFrame_, 0);
    if (error < 0) fail("out of memory", error);
    const int16_t* in = pendingSound_.data() + used;
    const bool floats =
        audio_->sample_fmt == AV_SAMPLE_FMT_FLT || audio_->sample_fmt == AV_SAMPLE_FMT_FLTP;
    for (int i = 0; i < n; ++i) {
      const int16_t s = i < available ? in[i] : 0;
      if (floats)
        reinterpret_cast<float*>(audioFrame_->data[0])[i] = static_cast<float>(s) / 32768.0f;
      else
        reinterpret_cast<int16_t*>(audioFrame_->data[0])[i] = s;
    }
    audioFrame_->pts = nextSample_;
    nextSample_ += n;
    used += static_cast<std::size_t>(available);
    send(audio_, audioStream_, audioFrame_);
  }
  pendingSound_.erase(pendingSound_.begin(),
                      pendingSound_.begin() + static_cast<std::ptrdiff_t>(used));
}

void FfmpegVideoWriter::finish(uint64_t endMicros) {
  if (!picture_->buf[0]) throw ExportError(out_.target().string(), "the export holds no picture");
  const int64_t frames = std::max<int64_t>(framesBefore(endMicros), 1);
  if (frames > nextFrame_) sendCurrent(nextFrame_);
  // The last frame instant gets a frame of its own, so that the stream lasts to the end.
  if (lastSent_ < frames - 1) sendCurrent(frames - 1);
  encodeAudio(true);
  send(video_, videoStream_, nullptr);
  send(audio_, audioStream_, nullptr);
  int error = av_write_trailer(format_);
  if (error >= 0 && format_->pb->error < 0) error = format_->pb->error;
  if (error < 0) fail("cannot complete the file", error);
  error = avio_closep(&format_->pb);
  if (error < 0) fail("cannot complete the file", error);
  if (!out_.commit()) throw ExportError(out_.target().string(), out_.reason());
}

}  // namespace projector
