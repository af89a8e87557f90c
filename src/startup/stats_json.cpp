/*
 * Writes the stats of a run as one JSON object. The stream version does the work, reading the
 * run's state without changing it, and statsJson collects its output in a string.
 */
#include "startup/stats_json.h"

#include <cstdio>
#include <sstream>

#include "script/projector.h"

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
      // The unsigned copy matters here: a negative char would be widened to a large number and
      // give more than four digits.
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

// Sends the object to the stream piece by piece and leaves checking the stream's state to the
// caller.
void writeStatsJson(std::ostream& out, const Projector& p, int exitStatus) {
  const uint64_t now = p.now();
  out << "{\n";
  out << "  \"exit_status\": " << exitStatus << ",\n";
  out << "  \"elapsed_us\": " << now << ",\n";
  out << "  \"ticks\": " << biosTicksAt(now) << ",\n";
  out << "  \"calibrated_count\": " << p.pacer.delays.calibratedCount << ",\n";
  // A missing signal is the bare word null, which readers can tell apart from a quoted string.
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
    out << (i ? ",\n" : "\n") << "    {\"sequence\": " << jsonString(play.sequence)
        << ", \"first\": " << play.first << ", \"last\": " << play.last
        << ", \"frames\": " << play.frames << ", \"start_us\": " << play.startMicros
        << ", \"end_us\": " << play.endMicros << "}";
  }
  // An empty list closes on the same line as "[]"; otherwise the bracket gets a line of its own.
  out << (p.stats.plays.empty() ? "],\n" : "\n  ],\n");
  out << "  \"plays_not_listed\": " << p.stats.playsNotListed << ",\n";
  const RunCounts& c = p.stats.counts;
  // Delays and presented rectangles come from the pacer and the screen, the other counts from the
  // run's stats.
  out << "  \"counts\": {\"frames\": " << c.frames << ", \"delays\": " << p.pacer.delayCount
      << ", \"pauses\": " << c.pauses << ", \"palette_changes\": " << c.paletteChanges
      << ", \"sounds\": " << c.sounds << ", \"presented_rects\": " << p.screen.presentedRects
      << ", \"records\": " << c.records << "}\n";
  out << "}\n";
}

std::string statsJson(const Projector& p, int exitStatus) {
  std::ostringstream out;
  writeStatsJson(out, p, exitStatus);
  return out.str();
}

}  // namespace projector
