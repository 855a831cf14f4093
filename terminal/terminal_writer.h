// The bytes that bring a terminal from what it shows to a new screen model: only the cells
// that changed are sent, the cursor moved by the cheapest of an absolute placement, a column
// placement, a move forward or writing the cells in between again, and colours and attributes
// changed only where they differ from the terminal's own. Runs of blanks are erased where
// that is cheaper (clear to the end of the screen or of the line, erase characters), in the
// background they need where the terminal erases in the current background (bce), with all
// attributes off where it does not; for each change the cheapest way is taken. No terminal is
// needed: the terminfo strings come in, the bytes go out, so the output can be checked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "terminal/terminal_colours.h"
#include "terminal/terminal_pen.h"
#include "terminal/terminal_strings.h"

namespace dalvo {

class TerminalWriter {
 public:
  TerminalWriter(TerminalStrings strings, ColourMode mode, bool utf8);

  // The terminal is `rows` x `columns` and its contents, cursor and attributes are unknown
  // (at the start, and after anything else wrote to it).
  void Reset(int rows, int columns);

  // Draws `after` with its top-left cell at 0-based terminal `top`, `left`, over `before`
  // (nullptr: every cell, unless the writer has blanked the terminal since), and leaves the
  // cursor on the screen's cursor. Around the screen the terminal is left as it was; an erase
  // that reaches there is used only where it leaves it so (after a Blank of all of it).
  void Update(const Screen* before, const Screen& after, int top, int left);
  // Where `drawn`, the screen last drawn, has its cursor on a blank, writes that blank again
  // in its own colours, unless the terminal is known to show it so already: terminals draw
  // the cursor in the colours of the cell under it (VTE in its foreground), and an erased
  // blank, or one drawn where only its background counts, has the colours the pen had. After
  // each update, in the same bytes; nothing while the cursor is hidden.
  void SettleCursorCell(const Screen& drawn);
  // Blanks (white on black spaces) `height` x `width` cells from 0-based `top`, `left`.
  void Blank(int top, int left, int height, int width);
  // Printable ASCII `text` in white on black from 0-based `row`, `column`, cut at the edge.
  void Text(int row, int column, std::string_view text);
  // Attributes off and the cursor at the top left, where the strings that give the terminal
  // back start from: at the end or on Ctrl-Z.
  void HandBack() { pen_.HandBack(); }

  // The bytes so far, emptied.
  std::string Take() { return pen_.Take(); }

 private:
  static constexpr int kScreenCells = kScreenColumns * kScreenRows;

  // What a cell shows: a glyph in a look; for a blank, where the terminal erases blanks, only
  // its background and reverse video, which is all that shows of it.
  struct Visible {
    std::uint8_t character = ' ';
    CellLook look;
    bool operator==(const Visible&) const = default;
  };

  // One Update, from its start to its end: where the screen lies on the terminal, what its
  // cells must show and what they show now.
  struct Pass {
    explicit Pass(const Screen& screen) : after(screen) {}
    const Visible& Want(int row, int column) const { return want[row * kScreenColumns + column]; }

    const Screen& after;
    int top = 0;  // the 0-based terminal row and column of the screen's top-left cell
    int left = 0;
    int first_row = 0;  // the 0-based rows and columns of the screen that are on the terminal
    int end_row = 0;
    int first_column = 0;
    int end_column = 0;
    bool surround_known = false;  // the cells around it are known to show `surround_`
    std::array<Visible, kScreenCells> want;
    // The cell may not show what it should (it differs, or what it shows is unknown). Set for
    // every cell by Update, so left uninitialised here: a pass costs no clearing.
    std::array<bool, kScreenCells> changed;
    std::array<bool, kScreenRows> same_row{};  // the row is unchanged: it needs nothing
    std::size_t glyph_cells = 0;               // cells of the screen that are no blank
    std::optional<Visible> uniform;  // set => every cell shows it, whatever `changed` says
    // The cell shows a bold glyph, or may (unknown), where it changed. Set with `changed`.
    std::array<bool, kScreenCells> was_bold;
    std::array<bool, kScreenCells> need;  // the cell is drawn (MarkNeeds)
  };
  // Notes that the bytes just made left `row`'s cells `from` up to `to` in the pen's look
  // (`known`), or in one not known.
  void NoteWritten(int row, int from, int to, bool known = true) {
    pen_.NoteWritten({row, row + 1, from, to, known ? pen_.Look() : std::nullopt});
  }
  // Notes an erase in the pen's look from the start of `row` to the end of the screen.
  void NoteErasedToEnd(int row) {
    pen_.NoteWritten({row, kScreenRows, 0, kScreenColumns, pen_.Look()});
  }
  // Nothing is known of the looks the terminal's cells show.
  void ForgetLooks() { shown_looks_.fill(std::nullopt); }

  const CellLook& LookOfColours(int foreground, int background) const {
    return looks_[(foreground & 15) * 8 + (background & 7)];
  }
  const CellLook& CellLookOf(const ScreenCell& cell) const {
    return LookOfColours(cell.foreground, cell.background);
  }
  Visible VisibleOf(std::uint8_t character, const CellLook& look) const {
    if (!blank_glyph_[character] || !blanks_erased_) return {character, look};
    return {' ', {-1, look.background, false, look.reverse}};
  }
  Visible VisibleOf(const ScreenCell& cell) const {
    return VisibleOf(cell.character, CellLookOf(cell));
  }
  // A blank of which only the background and reverse video count.
  bool OnlyBackgroundShows(const Visible& visible) const {
    return blanks_erased_ && visible.character == ' ';
  }
  // Whether `visible` is a glyph drawn in bold, which terminals that embolden a font by
  // drawing it twice, a pixel apart, draw a pixel into the next cell.
  bool BoldGlyph(const Visible& visible) const {
    return visible.look.bold && !blank_glyph_[visible.character];
  }
  // Whether an erase can leave a cell showing `visible`.
  bool Erasable(const Visible& visible) const;
  // The attributes in which an erase leaves cells showing `visible`, which a cell in `look`
  // shows.
  void SetEraseLook(const Visible& visible, const CellLook& look);
  // The whole terminal erased to `blank`, which a cell in `look` shows.
  void EraseAll(const Visible& blank, const CellLook& look);
  // Whether a blank written in the pen's look now would show `visible`.
  bool PenShowsBlank(const Visible& visible) const;

  // The parts of an update: every row, the rows above an erase to the end of the screen, or
  // all after an erase of the whole terminal.
  bool NeedsDrawing(const Pass& pass, int row, int column) const {
    return pass.need[row * kScreenColumns + column];
  }
  // Which cells the pass draws: those that changed (or, on a uniform terminal, differ from
  // the uniform blank) and, where bold is drawn, every cell of a run of bold glyphs one of
  // whose cells is drawn, and the cell after a bold glyph drawn or replaced. So the pixels
  // that a bold glyph draws into the next cell are always those of a full repaint: covered
  // where the next cell is drawn after it, kept within a run.
  void MarkNeeds(Pass& pass) const;
  void DrawRows(const Pass& pass, int end_row);
  bool DrawWithErasedBottom(const Pass& pass);
  // (Not tried where it cannot cost less than `to_beat` bytes.)
  bool DrawOnWipedTerminal(Pass& pass, std::size_t to_beat);
  void DrawRow(const Pass& pass, int row);
  void DrawRuns(const Pass& pass, int row, int from, int to);
  void DrawScreenCell(const Pass& pass, int row, int column);
  void MoveNear(const Pass& pass, int row, int column);
  // The cursor on the screen's cursor, where that is on the terminal.
  void FinishUpdate(const Pass& pass);
  // Whether an erase that also reaches cells around the screen leaves them as they are.
  bool SpillAllowed(const Pass& pass, const Visible& erased) const;

  TerminalPen pen_;
  ColourMode mode_;
  std::array<std::string, 256> glyphs_;  // the bytes of each code page 437 character
  std::array<bool, 256> blank_glyph_{};  // the glyph shows nothing: a space
  bool blanks_erased_ = false;           // blanks are erased: their foreground never counts
  bool uses_bold_ = false;               // some looks are bold (bright foregrounds)
  std::array<CellLook, 16 * 8> looks_;   // of each foreground and background

  // What the terminal shows, as far as it is known. `blanked_`: every cell shows it (a Blank
  // of all the terminal, nothing drawn since). `surround_`: the cells around the screen last
  // drawn at `surround_top_`, `surround_left_` show it.
  std::optional<Visible> blanked_;
  // The look in which each cell of the screen last drawn was written or erased, where known:
  // what the terminal draws the cursor in there.
  std::array<std::optional<CellLook>, kScreenCells> shown_looks_;
  std::optional<Visible> surround_;
  int surround_top_ = 0;
  int surround_left_ = 0;
};

}  // namespace dalvo
