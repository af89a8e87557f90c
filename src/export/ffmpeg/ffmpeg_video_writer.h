#pragma once
// The video module's writer, through the FFmpeg libraries. Pictures are converted from their
// 16 colours by table straight into the encoder's pixel format at the output size. A frame
// that would repeat the one before is not encoded again: the frame before simply lasts longer
// (its time stamps are grid frames), so a still picture costs nothing however long it stands,
// and the last grid frame is always written so the stream lasts to the end.

#include <cstdint>
#include <string>
#include <vector>

#include "export/export_settings.h"
#include "export/output_geometry.h"
#include "export/video_writer.h"
#include "platform/common/output_file.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;

namespace projector {

// Whether the installed libraries have the muxer and both encoders; the reason when not.
bool videoCodecsAvailable(const VideoCodecs& codecs, std::string& reason);

class FfmpegVideoWriter : public VideoWriter {
 public:
  FfmpegVideoWriter(const ExportSettings& settings, OutputGeometry geometry, unsigned threads);
  ~FfmpegVideoWriter() override;
  FfmpegVideoWriter(const FfmpegVideoWriter&) = delete;
  FfmpegVideoWriter& operator=(const FfmpegVideoWriter&) = delete;

  void show(const ShownPicture& picture, uint64_t atMicros) override;
  void sound(std::span<const int16_t> samples) override;
  void finish(uint64_t endMicros) override;

 private:
  void openVideo(const ExportSettings& settings, const VideoCodecs& codecs, unsigned threads);
  void openAudio(const VideoCodecs& codecs);
  void convert(const ShownPicture& picture);
  int64_t framesBefore(uint64_t micros) const;
  void sendCurrent(int64_t frame);
  void encodeAudio(bool last);
  void send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame);
  [[noreturn]] void fail(const std::string& what, int error);
  void release();

  OutputFile out_;
  OutputGeometry geometry_;
  uint32_t fps_;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  AVStream* videoStream_ = nullptr;
  AVStream* audioStream_ = nullptr;
  AVFrame* picture_ = nullptr;  // the converted picture now standing
  AVFrame* audioFrame_ = nullptr;
  AVPacket* packet_ = nullptr;
  int64_t nextFrame_ = 0;  // the first frame instant the current picture stands at
  int64_t lastSent_ = -1;
  int64_t nextSample_ = 0;
  std::vector<int16_t> pendingSound_;
  std::vector<uint8_t> scaled_;
};

}  // namespace projector
