// Sequence descriptions and the PNG pictures they name. Layout of the input: two length bytes
// of the text, the text, then the bytes of the one picture file, which is offered as "P.PNG".
// A description either is refused with a message or gives a plain sequence that fits a bank
// and unpacks as itself.
#include <string_view>
#include <variant>

#include "authoring/description.h"
#include "scratch_folder.h"
#include "sequence/bank.h"
#include "sequence/lz_window.h"
#include "sequence/packing/expansion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace projector;
  if (size < 2) return 0;
  const std::size_t textLength = std::min<std::size_t>(size - 2, data[0] | (data[1] << 8));
  const std::string_view text(reinterpret_cast<const char*>(data + 2), textLength);
  const fuzzing::ScratchFolder folder;
  folder.write("P.PNG", {data + 2 + textLength, size - 2 - textLength});
  const auto built = authoring::buildSequenceFromDescription(text, folder.file(""));
  if (const auto* error = std::get_if<authoring::DescriptionError>(&built)) {
    if (error->message.empty()) __builtin_trap();
    return 0;
  }
  const auto& file = std::get<std::vector<uint8_t>>(built);
  if (file.size() >= Bank::kSize) __builtin_trap();
  Bank bank;
  std::copy(file.begin(), file.end(), bank.data());
  bank.setExtent(static_cast<uint32_t>(file.size()));
  LzWindow ring;
  if (packing::detectPackingForm(bank) != packing::PackingForm::Plain) __builtin_trap();
  if (!packing::expandImage(bank, ring).complete()) __builtin_trap();
  return 0;
}
