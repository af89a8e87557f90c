/*
 * Loads a sequence file into a bank and expands it in place, keeping a copy of the bank from
 * before. The caller owns the window and passes it in, so several files can be loaded one after
 * another through the same one.
 */
#include "loaded_sequence.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "file_io.h"
#include "platform/common/input_file.h"

namespace seqtool {

using projector::Bank;

namespace {

std::string describeStop(const std::string& path,
                         const projector::packing::ExpansionReport& report) {
  char offset[16];
  std::snprintf(offset, sizeof offset, "0x%04X", report.stoppedOffset);
  const char* place = report.stoppedPlace == projector::packing::FaultPlace::Input
                          ? "at offset "
                          : "when writing offset ";
  return path + ": damaged " + projector::packing::packingFormName(report.form) + " data: the " +
         report.stoppedStage + " stage stopped " + place + offset + ": " +
         projector::packing::describeFault(report.fault);
}

}  // namespace

std::optional<LoadedSequence> loadSequence(const std::string& path, projector::LzWindow& window,
                                           std::string& error) {
  // The size is looked at before a byte is read, so a huge file costs nothing.
  std::string why;
  // No limit is given here, so an oversized file gets the message below with its exact size. If
  // the check itself fails, `why` is dropped and readWholeFile reports the trouble.
  const std::optional<uint64_t> size = projector::checkInputFile(path, SIZE_MAX, why);
  if (size && *size >= Bank::kSize) {
    error = path + ": " + std::to_string(*size) +
            " bytes; the player loads only files of up to 65,535 bytes";
    return std::nullopt;
  }
  // The limit is applied again, so the copy below fits the bank even if the file has grown since
  // the check.
  const auto bytes = readWholeFile(path, error, Bank::kSize - 1);
  if (!bytes) return std::nullopt;
  LoadedSequence loaded;
  loaded.bank = std::make_unique<Bank>();
  std::copy(bytes->begin(), bytes->end(), loaded.bank->data());  // an empty file has no data()
  loaded.fileSize = static_cast<uint32_t>(bytes->size());
  loaded.bank->setExtent(loaded.fileSize);
  // The copy and the form must both be taken before expandImage, which overwrites the packed bytes
  // in the bank.
  loaded.asLoaded = std::make_unique<Bank>(*loaded.bank);
  loaded.form = projector::packing::detectPackingForm(*loaded.bank);
  loaded.report = projector::packing::expandImage(*loaded.bank, window);
  if (!loaded.report.complete()) {
    error = describeStop(path, loaded.report);
    return std::nullopt;
  }
  return loaded;
}

}  // namespace seqtool
