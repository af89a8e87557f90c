#include "startup/run_stats.h"

#include <zlib.h>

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
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::string statsJson(const Projector& p, int exitStatus) {
  const uint64_t now = p.now();
  std::ostringstream out;
  out << "{\n";
  out << "  \"exit_status\": " << exitStatus << ",\n";
  out << "  \"elapsed_us\": " << now << ",\n";
  out << "  \"ticks\": " << biosTicksAt(now) << ",\n";
  out << "  \"calibrated_count\": " << p.delays.calibratedCount << ",\n";
  out << "  \"message\": ";
  if (p.stats.message)
    out << *p.stats.message;
  else
    out << "null";
  out << ",\n  \"plays\": [";
  for (std::size_t i = 0; i < p.stats.plays.size(); ++i) {
    const PlayRecord& play = p.stats.plays[i];
    out << (i ? ",\n" : "\n") << "    {\"sequence\": " << jsonString(play.sequence)
        << ", \"first\": " << play.first << ", \"last\": " << play.last
        << ", \"frames\": " << play.frames << ", \"start_us\": " << play.startMicros
        << ", \"end_us\": " << play.endMicros << "}";
  }
  out << (p.stats.plays.empty() ? "],\n" : "\n  ],\n");
  const RunCounts& c = p.stats.counts;
  out << "  \"counts\": {\"delays\": " << c.delays << ", \"pauses\": " << c.pauses
      << ", \"palette_changes\": " << c.paletteChanges << ", \"sounds\": " << c.sounds
      << ", \"presented_rects\": " << c.presentedRects << ", \"records\": " << c.records << "}\n";
  out << "}\n";
  return out.str();
}

bool writeStatsJson(const Projector& p, int exitStatus, const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  if (!file) return false;
  file << statsJson(p, exitStatus);
  return static_cast<bool>(file);
}

uint32_t visiblePageCrc(const PlanarDisplay& display, DisplayKind kind) {
  const auto bytes = static_cast<uInt>(visibleRows(kind) * kBytesPerRow);
  uLong crc = crc32(0L, Z_NULL, 0);
  for (int k = 0; k < 4; ++k) crc = crc32(crc, display.plane(k).data(), bytes);
  return static_cast<uint32_t>(crc);
}

void logFrame(Projector& p, const std::string& sequence, uint16_t frame, uint8_t kind) {
  if (!p.stats.frameLog) return;
  char line[96];
  std::snprintf(line, sizeof line, " %u 0x%02X %08X\n", static_cast<unsigned>(frame),
                static_cast<unsigned>(kind),
                static_cast<unsigned>(visiblePageCrc(p.video, p.displayKind)));
  *p.stats.frameLog << p.now() << ' ' << sequence << line;
}

}  // namespace projector
