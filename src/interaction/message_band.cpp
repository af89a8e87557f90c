/*
 * Shows a numbered message over the picture, waits for a key, then puts the picture back or ends
 * the program. reportError uses the same path but exits even when showMessage returns.
 */
#include "interaction/message_band.h"

#include "display/text_band.h"
#include "host/exit_path.h"
#include "interaction/key_rules.h"

namespace projector {
namespace {

constexpr std::size_t kFileNameField = 17;  // text 1 takes the name from its 18th character

}  // namespace

// The explicit length 2 keeps the zero byte in the search set; without it the literal would end
// there and nothing would be found.
std::string shownText(std::string_view text) {
  std::string shown(text.substr(0, text.find_first_of(std::string_view("\0\r", 2))));
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown;
}

// Text 1 is rewritten in the table itself; cutting it to 17 characters first removes the name left
// by an earlier call.
std::string messageText(MessageTable& table, const FileNameBuffer& fileName, uint16_t number) {
  if (number >= MessageTable::kCount) return ownMessageText(number);
  std::string& text = table.texts[number];
  if (number == message::kFileNotFound) {
    // The name replaces the text's tail, its zero byte ending the text.
    text.resize(kFileNameField, ' ');
    text += fileName.text();
  }
  return text;
}

void reportError(MessageBand& band, uint16_t number) {
  showMessage(band, number);
  exitProjector(band.host);
}

void showMessage(MessageBand& band, uint16_t number) {
  Screen& screen = band.screen;
  band.stats.message = number;
  useBandGeometry(screen);
  // Cursor and band are saved before anything is drawn, so both can be restored.
  const TextCursor remembered = screen.cursor;
  saveBand(screen);
  clearBand(screen);
  drawBandFrame(screen);
  const std::string text = messageText(band.table, band.fileName, number);
  screen.cursor = {kMessageTextRow, centredBandColumn(text.size())};
  writeText(screen, text);
  band.stats.messageText = shownText(text);
  band.host.machine->note(band.stats.messageText);

  const KeyPress key = band.host.keyboard->readKey();
  if (!band.returns || key.scan == scan::kEscape) exitProjector(band.host);
  restoreBand(screen);
  screen.cursor = remembered;
}

}  // namespace projector
