#include "console/visible_text.h"

#include <cstdio>
#include <cwchar>

namespace dalvo {

namespace {

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  char escape[12];
  std::snprintf(escape, sizeof escape, "%s%0*x", prefix, digits, value);
  out += escape;
}

// Characters that act on the terminal or on the layout of the line rather than showing:
// the C1 controls, the line and paragraph separators, the marks of writing direction.
bool IsWideControl(wchar_t code) {
  return (code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029 || code == 0x200E ||
         code == 0x200F || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string VisibleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text[0]);
    std::size_t used = 1;
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      AppendHex(out, "\\x", byte, 2);
    } else if (byte < 0x80) {
      out += static_cast<char>(byte);
    } else {
      std::mbstate_t state{};
      wchar_t code = 0;
      const std::size_t length = std::mbrtowc(&code, text.data(), text.size(), &state);
      if (length == 0 || length > text.size()) {  // no character of the locale, or cut short
        AppendHex(out, "\\x", byte, 2);
      } else if (IsWideControl(code)) {
        AppendHex(out, "\\u", static_cast<unsigned>(code), 4);
        used = length;
      } else {
        out.append(text.substr(0, length));
        used = length;
      }
    }
    text.remove_prefix(used);
  }
  return out;
}

}  // namespace dalvo
