#pragma once
// Loading the file named in the file-name buffer: a sequence into the current bank, or a
// show script into the script area. Every failure is reported and ends the program.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/host_services.h"
#include "interaction/interaction_state.h"
#include "interaction/message_band.h"
#include "sequence/bank.h"
#include "sequence/lz_window.h"

namespace projector {

// What loading reaches: the file service (and the speaker for the alarm) of the host, the
// name buffer, the banks with the unpacker's ring, the script area, and the message band.
struct Loader {
  const HostServices& host;
  FileNameBuffer& fileName;
  SequenceImage& image;
  LzWindow& lzWindow;
  std::span<uint8_t> scriptArea;
  MessageBand& band;
};

// Loads by the extension in the buffer; a sequence's extension becomes ".SEQ" there first.
void loadByName(Loader& loader);
// The name as the file service receives it, from the buffer: from the drive letter on (or
// from the stem when the drive byte is zero), without the blanks that pad its fields.
std::string openName(const FileNameBuffer& buffer);
void loadSequenceFile(Loader& loader, std::string_view name);
void loadScriptFile(Loader& loader, std::string_view name);
// A device failure reported by the file service: the alarm, then its message.
[[noreturn]] void criticalError(Loader& loader, uint8_t deviceCode);

}  // namespace projector
