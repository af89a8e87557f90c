#pragma once
// Numbered messages in the framed band of the graphics screen.

#include <cstdint>
#include <string>
#include <string_view>

#include "display/screen.h"
#include "display/text_band.h"
#include "host/host_services.h"
#include "interaction/interaction_state.h"
#include "run/run_stats.h"

namespace projector {

// The numbers of the table's texts that the program shows.
namespace message {
inline constexpr uint16_t kFileNotFound = 1;
inline constexpr uint16_t kNumberAndString = 9;
inline constexpr uint16_t kBadLet = 10;
inline constexpr uint16_t kStringTooLong = 11;
inline constexpr uint16_t kFrameCountFixed = 16;
inline constexpr uint16_t kCurrentFrameFixed = 22;
inline constexpr uint16_t kSubtractTooBig = 24;
inline constexpr uint16_t kSubtractString = 25;
inline constexpr uint16_t kBadIf = 28;
inline constexpr uint16_t kInvalidRange = 33;
inline constexpr uint16_t kBadEnableKey = 34;
inline constexpr uint16_t kBadDisableKey = 35;
inline constexpr uint16_t kDefaultTiming = 36;
}  // namespace message

// Messages of this program beyond the 37 of the table. Numbers 37..255 are operating-system
// error numbers without a text; they show an unknown-error text with their number.
namespace own_message {
inline constexpr uint16_t kFileTooLarge = 0x100;       // a file of 65,536 bytes or more
inline constexpr uint16_t kScriptTooLarge = 0x101;     // longer than the script area
inline constexpr uint16_t kStemTooLong = 0x102;        // file-name stem over 8 characters
inline constexpr uint16_t kExtensionTooLong = 0x103;   // extension over 3 characters
inline constexpr uint16_t kLabelTooLong = 0x104;       // range label over 7 characters
inline constexpr uint16_t kNoSuchLetVariable = 0x105;  // LET code odd, 0 or above 0x44
inline constexpr uint16_t kNoSuchIfVariable = 0x106;   // IF variable outside 1..34
// A device failure whose code has no text of its own: kDeviceFailure + code.
inline constexpr uint16_t kDeviceFailure = 0x200;
}  // namespace own_message

inline constexpr uint8_t kMessageTextRow = 12;

// What showing a message reaches: the screen, the texts, the file name that text 1 shows, the
// keyboard whose key acknowledges it, the machine that notes it, the run's statistics, and
// the exit path.
struct MessageBand {
  Screen& screen;
  MessageTable& table;
  const bool& returns;  // messageReturns: the message may return to its caller
  const FileNameBuffer& fileName;
  const HostServices& host;
  RunStats& stats;
};

// Shows the message, waits for a key and ends the program. Does not return.
[[noreturn]] void reportError(MessageBand& band, uint16_t number);
// Shows the message and waits for a key; returns only while messageReturns is set and the
// key is not Escape.
void showMessage(MessageBand& band, uint16_t number);
// The text that message `number` shows, with the file name put into text 1.
std::string messageText(MessageTable& table, const FileNameBuffer& fileName, uint16_t number);
// Texts of this program's own numbers (above 36); kept beside the message table.
std::string ownMessageText(uint16_t number);
// What of a message text the band shows, as a line of text: up to a zero byte or carriage
// return, without the blanks of an empty field at its end.
std::string shownText(std::string_view text);
}  // namespace projector
