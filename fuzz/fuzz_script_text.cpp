// Show scripts as text, both ways. Arbitrary record bytes decompile to text that compiles back
// to the same bytes, as far as decompiling got; arbitrary text either is refused with a line
// number or compiles to records whose text compiles to them again. The first byte chooses.
#include <string>
#include <string_view>
#include <variant>

#include "authoring/script_text.h"
#include "script/script_state.h"

namespace {

using projector::authoring::compileScript;
using projector::authoring::decompileScript;
using projector::authoring::ScriptTextError;
using Records = std::vector<uint8_t>;

// Only a script that fits the script area compiles; the player loads no longer one either.
void recordsRoundTrip(std::span<const uint8_t> bytes) {
  if (bytes.size() > projector::kScriptAreaBytes) bytes = bytes.first(projector::kScriptAreaBytes);
  const std::string text = decompileScript(bytes);
  const auto again = compileScript(text);
  if (!std::holds_alternative<Records>(again)) __builtin_trap();
  const Records& records = std::get<Records>(again);
  if (records.size() > bytes.size()) __builtin_trap();
  if (!std::equal(records.begin(), records.end(), bytes.begin())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    recordsRoundTrip(rest);
    return 0;
  }
  const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
  std::vector<projector::authoring::ScriptWarning> warnings;
  const auto compiled = compileScript(text, &warnings);
  for (const auto& w : warnings)
    if (w.message.empty()) __builtin_trap();
  if (const auto* error = std::get_if<ScriptTextError>(&compiled)) {
    if (error->message.empty()) __builtin_trap();
    return 0;
  }
  recordsRoundTrip(std::get<Records>(compiled));
  return 0;
}
