/*
 * Turns rows of the screen into text for speech. Both public functions run the same row loop and
 * differ only in whether it adds full stops.
 */
#include "console/spoken_text.h"

#include <string_view>

namespace dalvo {

namespace {

std::string JoinRows(const Screen& screen, int first, int last, bool sentences) {
  std::string prose;
  for (int row = first; row <= last; ++row) {
    std::string text;
    for (int column = 1; column <= kScreenColumns; ++column) {
      text.push_back(static_cast<char>(screen.At(column, row).character));
    }
    const auto begin = text.find_first_not_of(' ');
    // A row of blanks adds neither a separator nor a stop, and past this check `end` is a valid
    // index.
    if (begin == std::string::npos) continue;
    const auto end = text.find_last_not_of(' ');
    if (!prose.empty()) prose.push_back(' ');
    prose += text.substr(begin, end - begin + 1);
    // "Name:" stays as it is, while "Press ENTER" gains a full stop.
    if (sentences && std::string_view(".:!?)").find(text[end]) == std::string_view::npos) {
      prose.push_back('.');
    }
  }
  return prose;
}

}  // namespace

std::string RowsAsProse(const Screen& screen, int first, int last) {
  return JoinRows(screen, first, last, false);
}

std::string RowsAsSentences(const Screen& screen, int first, int last) {
  return JoinRows(screen, first, last, true);
}

}  // namespace dalvo
