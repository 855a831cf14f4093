// Text of the screen model as it is read aloud: rows trimmed and joined, for screens whose
// own words are what the player hears.
#pragma once

#include <string>

#include "console/screen.h"

namespace dalvo {

// The text of rows `first` to `last`, each without its leading and trailing blanks, the
// non-empty ones joined by single spaces.
std::string RowsAsProse(const Screen& screen, int first, int last);
// The same, with every row read as a sentence of its own: one without an ending mark gets a
// full stop.
std::string RowsAsSentences(const Screen& screen, int first, int last);

}  // namespace dalvo
