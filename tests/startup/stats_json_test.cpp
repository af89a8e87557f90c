/*
 * Checks the two summaries of a run: the JSON text built from the projector's statistics and the
 * checksum of the visible page. The JSON test plays a short two-frame sequence first so that there
 * is a play to report.
 */
#include "startup/stats_json.h"

#include <gtest/gtest.h>

#include "display/page_crc.h"
#include "display/presenter.h"
#include "player/player.h"
#include "sequence/mini_sequence.h"
#include "support/test_projector.h"

namespace projector {
namespace {

TEST(RunStats, JsonCarriesTheRunThePlaysAndTheCounts) {
  testing::TestProjector t;
  Projector& p = t.p();
  testing::installSequence(p, {testing::delayEntry(0x21, 0), testing::delayEntry(0x20, 0)});
  playSequence(p.player);
  p.stats.message = 1;
  const std::string json = statsJson(p, 0);
  // Only fragments are searched for, so field order is free. Times and other varying values are
  // matched by key alone.
  for (const char* part :
       {"\"exit_status\": 0", "\"elapsed_us\": ", "\"ticks\": ", "\"calibrated_count\": ",
        "\"message\": 1", "\"sequence\": \"C:TEST    .SEQ\"", "\"first\": 1", "\"last\": 2",
        "\"frames\": 2", "\"start_us\": ", "\"end_us\": ", "\"delays\": ", "\"pauses\": 0",
        "\"palette_changes\": ", "\"sounds\": 1", "\"presented_rects\": 0", "\"records\": "})
    EXPECT_NE(json.find(part), std::string::npos) << part << " in\n" << json;
  // The message is optional; without one the key stays and its value is null.
  p.stats.message.reset();
  EXPECT_NE(statsJson(p, 3).find("\"message\": null"), std::string::npos);
}

// A row takes 80 bytes per plane, so 480 VGA rows end at offset 38399 and 38400 is the first byte
// outside. EGA stops after 350 rows and gives a different checksum for the same memory.
TEST(RunStats, PageCrcCoversEveryPlaneOfTheVisibleRowsOnly) {
  testing::TestProjector t;
  Projector& p = t.p();
  const uint32_t blank = visiblePageCrc(p.screen.video, p.screen.kind);
  p.screen.video.setPlaneByte(0, 38400, 0xFF);  // a staging row
  EXPECT_EQ(visiblePageCrc(p.screen.video, p.screen.kind), blank);
  p.screen.video.setPlaneByte(3, 38399, 0x01);
  EXPECT_NE(visiblePageCrc(p.screen.video, p.screen.kind), blank);
  EXPECT_NE(visiblePageCrc(p.screen.video, DisplayKind::Ega),
            visiblePageCrc(p.screen.video, DisplayKind::Vga));
}

}  // namespace
}  // namespace projector
