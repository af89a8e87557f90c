#include "export/png_sequence_writer.h"

#include "export/export_settings.h"
#include "png/png_writer.h"

namespace projector {
std::filesystem::path PngSequenceWriter::timelinePath(const std::string& pattern) {
  return std::filesystem::path(pattern).parent_path() / "timeline.txt";
}

PngSequenceWriter::PngSequenceWriter(std::string pattern, OutputGeometry geometry,
                                     uint64_t runStartMicros, unsigned threads)
    : pattern_(std::move(pattern)),
      geometry_(std::move(geometry)),
      runStart_(runStartMicros),
      maxWaiting_(2 * std::max(threads, 1u)) {
  timeline_ = std::make_unique<OutputFile>(timelinePath(pattern_));
  if (!timeline_->open() ||
      !timeline_->write("# file start_us (virtual time of the run); the last line is its end\n"))
    throw ExportError(timeline_->target().string(), timeline_->reason());
  for (unsigned i = 0; i < std::max(threads, 1u); ++i) workers_.emplace_back([this] { work(); });
}

PngSequenceWriter::~PngSequenceWriter() {
  stopWorkers();
  if (finished_) return;
  std::error_code ignored;
  for (const std::string& file : written_) std::filesystem::remove(file, ignored);
}

void PngSequenceWriter::stopWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  jobReady_.notify_all();
  for (std::thread& worker : workers_)
    if (worker.joinable()) worker.join();
}

void PngSequenceWriter::rethrowFailure() {
  std::lock_guard lock(mutex_);
  if (!failure_.empty()) throw ExportError(pattern_, failure_);
}

void PngSequenceWriter::show(const ShownPicture& picture, uint64_t atMicros) {
  rethrowFailure();
  const std::string file = patternFileName(pattern_, ++count_);
  const std::string name = std::filesystem::path(file).filename().string();
  if (!timeline_->write(name + " " + std::to_string(runStart_ + atMicros) + "\n"))
    throw ExportError(timeline_->target().string(), timeline_->reason());
  std::unique_lock lock(mutex_);
  slotFree_.wait(lock, [this] { return jobs_.size() < maxWaiting_; });
  jobs_.push_back({picture, file});
  jobReady_.notify_one();
}

void PngSequenceWriter::work() {
  std::vector<uint8_t> scratch;
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      jobReady_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    slotFree_.notify_one();
    encode(job, scratch);
  }
}

void PngSequenceWriter::encode(const Job& job, std::vector<uint8_t>& scratch) {
  // At the stored size the picture's own indices are the PNG's pixels.
  const uint8_t* pixels = job.picture.indices.data();
  if (!geometry_.isStoredSize(job.picture)) {
    scratch.resize(static_cast<std::size_t>(geometry_.width) * geometry_.height);
    scaleIndices(job.picture, geometry_, {0, 0, geometry_.width, geometry_.height}, scratch.data());
    pixels = scratch.data();
  }
  const std::vector<uint8_t> png =
      encodeIndexedPng(geometry_.width, geometry_.height, pixels, job.picture.colours,
                       geometry_.aspectNum, geometry_.aspectDen);
  OutputFile out(job.file);
  std::string error;
  if (png.empty())
    error = "the PNG could not be made";
  else if (!out.write(png) || !out.commit())
    error = out.reason();
  std::lock_guard lock(mutex_);
  if (error.empty())
    written_.push_back(job.file);
  else if (failure_.empty())
    failure_ = std::filesystem::path(job.file).filename().string() + ": " + error;
}

void PngSequenceWriter::finish(uint64_t endMicros) {
  stopWorkers();
  rethrowFailure();
  if (!timeline_->write("end " + std::to_string(runStart_ + endMicros) + "\n") ||
      !timeline_->commit())
    throw ExportError(timeline_->target().string(), timeline_->reason());
  finished_ = true;
}

}  // namespace projector
