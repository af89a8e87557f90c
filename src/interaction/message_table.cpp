#include <string>

#include "interaction/interaction_state.h"

namespace projector {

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

}  // namespace projector
