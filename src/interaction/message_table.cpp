/*
 * Supplies message wording in two independent ways. The constructor fills a list of fixed texts,
 * some of them padded with blanks. ownMessageText composes a text from a number instead, trying
 * the named cases first, then the device range, then a catch-all, so every number gets some text.
 * It does not consult the list.
 */
#include <string>

#include "interaction/interaction_state.h"
#include "interaction/message_band.h"

namespace projector {

// Entries carry no number of their own, so only their position tells them apart, and inserting one
// shifts those after it. The padding is part of the text: "FILE NOT FOUND!" is 15 characters plus
// 17 blanks, 32 in all.
MessageTable::MessageTable()
    : texts{
          "WRITE PROTECTED DISK!",
          "FILE NOT FOUND!" + std::string(17, ' '),
          "NO DISK IN DRIVE!",
          "ILLEGAL CHARACTER",
          "TOO MANY FILES OPEN!",
          "NO ACCESS ALLOWED",
          "INVALID FILE HANDLE!",
          "INCORRECT FILE TYPE",
          "INSUFFICIENT MEMORY",
          "CAN'T ADD A NUMBER & A STRING",
          "BAD LET STATEMENT",
          "STRING IS TOO LONG",
          "INVALID ACCESS MODE",
          "INVALID DATA!",
          "ERROR IS IN LINE #" + std::string(5, ' '),
          "DRIVE DOES NOT EXIST",
          "YOU CAN'T CHANGE THE LAST FRAME",
          "FILE EXISTS. OVERWRITE (Y/N)",
          "NO MATCHING FILES",
          "THE DISK IS FULL!",
          "BACK-SPACE BUFFER FULL !",
          "FONT FILE NOT FOUND",
          "YOU CAN'T CHANGE THE CURRENT FRAME #",
          "ILLEGAL VALUE IN FRM2",
          "BAD SUBTRACT 2ND # > 1ST #",
          "CAN'T SUBTRACT A STRING FROM NUMBER",
          "STRING2 NOT IN STRING1",
          "TOTAL ELAPSED TIME IS   :   :   ",
          "ILLEGAL IF STATEMENT",
          "VARIABLE MUST BE A NUMBER",
          "INPUT NUMBER IS TOO BIG!",
          "VARIABLE IS NOT A STRING!",
          "Abnormal Termination",
          "INVALID RANGE!" + std::string(13, ' '),
          "invalid key value in ENABLE command",
          "invalid key value in DISABLE command",
          "default timing for 386/25 set",
      } {}

// Every text fits the 38 columns inside the frame.
std::string ownMessageText(uint16_t number) {
  switch (number) {
    case own_message::kFileTooLarge:
      return "FILE TOO BIG (65,535 BYTES MAX)";
    case own_message::kScriptTooLarge:
      return "SHOW SCRIPT TOO BIG (8,007 BYTES MAX)";
    case own_message::kStemTooLong:
      return "FILE NAME OVER 8 CHARACTERS";
    case own_message::kExtensionTooLong:
      return "FILE EXTENSION OVER 3 CHARACTERS";
    case own_message::kLabelTooLong:
      return "RANGE LABEL OVER 7 CHARACTERS";
    case own_message::kNoSuchLetVariable:
      return "NO SUCH VARIABLE IN LET STATEMENT";
    case own_message::kNoSuchIfVariable:
      return "NO SUCH VARIABLE IN IF STATEMENT";
    default:
      break;
  }
  // The range holds 256 codes, both ends included, and the text shows the offset in decimal:
  // kDeviceFailure + 12 gives "DEVICE FAILURE, CODE 12".
  if (number >= own_message::kDeviceFailure && number <= own_message::kDeviceFailure + 0xFF)
    return "DEVICE FAILURE, CODE " + std::to_string(number - own_message::kDeviceFailure);
  // At most 21 + 5 = 26 characters, reached with 65535.
  return "UNKNOWN ERROR NUMBER " + std::to_string(number);
}

}  // namespace projector
