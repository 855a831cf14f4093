#include "terminal/terminfo_keys.h"

#include <string>

// clang-format off
#include <term.h>  // last: its capability names are macros
// clang-format on

namespace dalvo {

namespace {

void AddKey(const char* name, std::vector<KeySequence>& keys) {
  const std::optional<KeyCodes> codes = KeysOfTerminfoName(name);
  if (!codes) return;
  const char* bytes = tigetstr(name);
  if (bytes == nullptr || bytes == reinterpret_cast<const char*>(-1) || *bytes == '\0') return;
  keys.push_back({bytes, *codes});
}

}  // namespace

std::vector<KeySequence> TerminfoKeySequences() {
  std::vector<KeySequence> keys;
  for (int index = 0; strnames[index] != nullptr; ++index) AddKey(strnames[index], keys);
  // The entry's own names (kUP5, kpADD, ...), after its booleans and numbers.
  if (cur_term != nullptr) {
    const TERMTYPE& type = cur_term->type;
    const int first = type.ext_Booleans + type.ext_Numbers;
    for (int index = first; index < first + type.ext_Strings; ++index) {
      AddKey(type.ext_Names[index], keys);
    }
  }
  return keys;
}

}  // namespace dalvo
