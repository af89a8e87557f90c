#pragma once
// Loading the file named in the file-name buffer: a sequence into the current bank, or a
// show script into the script area. Every failure is reported and ends the program.

#include <cstdint>
#include <optional>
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
  // Counts the show scripts read into the script area, so that what was learnt about the
  // area's records is known to be out of date.
  uint32_t scriptLoads = 0;
};

// A LOAD, CHAIN or PRELOAD name copied into the buffer as the file layer wants it: the drive
// when the name brings one (else the buffer's stays), the stem padded with blanks, and every
// point starting the extension again. A name that runs past the stem or the extension field
// leaves the buffer as it was and gives the number of the message that ends the show.
std::optional<uint16_t> copyFileName(FileNameBuffer& buffer, std::span<const uint8_t> name);

// What loadByName makes of the name in the buffer, by its extension.
enum class LoadKind { kNothing, kShowScript, kSequence };
LoadKind loadKindOf(const FileNameBuffer& buffer);
// The name that loadByName hands the file service for the buffer's name, when it loads one.
std::string nameToOpen(FileNameBuffer buffer);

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
