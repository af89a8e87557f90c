/*
 * Collects what a run did and turns it into JSON or frame-log lines. Plays are gathered while the
 * show runs; statsJson later reads them together with counters kept by the pacer and the screen,
 * and writeStatsJson puts the text in a file. The frame log carries a checksum of the visible
 * page, so frames of two runs can be compared.
 */
#include "startup/run_stats.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "startup/projector.h"

namespace projector {
namespace {

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u >= 0x7F) {
      // The escape takes six characters and a closing zero, 7 of the 8 bytes.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// CRC-32 as zlib and PNG compute it (reflected polynomial 0xEDB88320), one byte at a time.
class Crc32 {
 public:
  void add(const uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
      value_ = kTable[(value_ ^ bytes[i]) & 0xFF] ^ (value_ >> 8);
  }
  // The inversion is applied to a copy, so more bytes can be added after reading the value.
  uint32_t value() const { return ~value_; }

 private:
  static constexpr std::array<uint32_t, 256> kTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      // Each step shifts out one bit and applies the polynomial if that bit was 1. For n = 128,
      // seven shifts leave 1 and the eighth gives 0xEDB88320.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  uint32_t value_ = 0xFFFFFFFFu;
};

}  // namespace

// A play is either listed or counted as not listed. Running out of memory while listing it is
// caught and falls through to the count, which keeps the noexcept promise.
void RunStats::addPlay(PlayRecord play) noexcept {
  if (keepPlays && plays.size() < kMaxListedPlays) {
    try {
      plays.push_back(std::move(play));
      return;
    } catch (...) {
    }
  }
  ++playsNotListed;
}

std::string statsJson(const Projector& p, int exitStatus) {
  // Read once, so that the elapsed time and the ticks describe the same moment.
  const uint64_t now = p.now();
  std::ostringstream out;
  out << "{\n";
  out << "  \"exit_status\": " << exitStatus << ",\n";
  out << "  \"elapsed_us\": " << now << ",\n";
  out << "  \"ticks\": " << biosTicksAt(now) << ",\n";
  out << "  \"calibrated_count\": " << p.pacer.delays.calibratedCount << ",\n";
  out << "  \"signal\": " << (p.stats.signal ? jsonString(*p.stats.signal) : "null") << ",\n";
  out << "  \"message\": ";
  if (p.stats.message)
    out << *p.stats.message;
  else
    out << "null";
  out << ",\n  \"message_text\": "
      << (p.stats.message ? jsonString(p.stats.messageText) : std::string("null"));
  out << ",\n  \"plays\": [";
  for (std::size_t i = 0; i < p.stats.plays.size(); ++i) {
    const PlayRecord& play = p.stats.plays[i];
    // The separator goes before each entry except the first, which avoids a trailing comma.
    out << (i ? ",\n" : "\n") << "    {\"sequence\": " << jsonString(play.sequence)
        << ", \"first\": " << play.first << ", \"last\": " << play.last
        << ", \"frames\": " << play.frames << ", \"start_us\": " << play.startMicros
        << ", \"end_us\": " << play.endMicros << "}";
  }
  out << (p.stats.plays.empty() ? "],\n" : "\n  ],\n");
  out << "  \"plays_not_listed\": " << p.stats.playsNotListed << ",\n";
  const RunCounts& c = p.stats.counts;
  out << "  \"counts\": {\"frames\": " << c.frames << ", \"delays\": " << p.pacer.delayCount
      << ", \"pauses\": " << c.pauses << ", \"palette_changes\": " << c.paletteChanges
      << ", \"sounds\": " << c.sounds << ", \"presented_rects\": " << p.screen.presentedRects
      << ", \"records\": " << c.records << "}\n";
  out << "}\n";
  return out.str();
}

bool writeStatsJson(const Projector& p, int exitStatus, const std::string& path) {
  // Binary mode keeps the "\n" line ends as they are on Windows too.
  std::ofstream file(path, std::ios::binary);
  if (!file) return false;
  file << statsJson(p, exitStatus);
  return static_cast<bool>(file);
}

// Runs one checksum through the planes in index order, taking from the start of each only the rows
// visible for this display kind.
uint32_t visiblePageCrc(const PlanarDisplay& display, DisplayKind kind) {
  const auto bytes = static_cast<std::size_t>(visibleRows(kind) * kBytesPerRow);
  Crc32 crc;
  for (int k = 0; k < PlanarDisplay::kPlaneCount; ++k) crc.add(display.plane(k).data(), bytes);
  return crc.value();
}

void logFrame(Projector& p, const std::string& sequence, uint16_t frame, uint8_t kind) {
  // Without a log the checksum is not computed at all.
  if (!p.stats.frameLog) return;
  // The sequence name is streamed separately, so its length cannot affect this buffer.
  char line[96];
  std::snprintf(line, sizeof line, " %u 0x%02X %08X\n", static_cast<unsigned>(frame),
                static_cast<unsigned>(kind),
                static_cast<unsigned>(visiblePageCrc(p.screen.video, p.screen.kind)));
  *p.stats.frameLog << p.now() << ' ' << sequence << line;
}

}  // namespace projector
