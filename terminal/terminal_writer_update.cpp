// How the writer draws one screen: for each change the cheapest of writing the changed cells
// row by row (with erases of trailing blanks and of runs of blanks where they are cheaper),
// of doing so above an erase to the end of the screen, and of erasing the whole terminal
// first. Each way is written out and the shortest kept.
#include <algorithm>
#include <array>

#include "console/colours.h"
#include "terminal/terminal_writer.h"

namespace dalvo {

namespace {

// Rewriting more cells than this never beats a move forward.
constexpr int kLongestRewrite = 6;

}  // namespace

void TerminalWriter::Update(const Screen* before, const Screen& after, int top, int left) {
  Pass pass(after);
  pass.top = top;
  pass.left = left;
  pass.first_row = std::max(0, -top);
  pass.end_row = std::min(kScreenRows, pen_.Rows() - top);
  pass.first_column = std::max(0, -left);
  pass.end_column = std::min(kScreenColumns, pen_.Columns() - left);
  const std::optional<Visible> around =
      blanked_ ? blanked_
               : (surround_ && surround_top_ == top && surround_left_ == left ? surround_
                                                                              : std::nullopt);
  pass.surround_known = around.has_value();
  surround_ = around;
  // The looks known are those of cells at the last update's place.
  if (top != surround_top_ || left != surround_left_) ForgetLooks();
  pen_.TakeWritten();
  for (int row = 0; row < kScreenRows; ++row) {
    // Most rows of most changes are as they were: a row equal in the model needs nothing.
    pass.same_row[row] = !blanked_ && before != nullptr &&
                         std::equal(&after.At(1, row + 1), &after.At(1, row + 1) + kScreenColumns,
                                    &before->At(1, row + 1));
    for (int column = 0; column < kScreenColumns; ++column) {
      const int index = row * kScreenColumns + column;
      const Visible& want = pass.want[index] = VisibleOf(after.At(column + 1, row + 1));
      pass.glyph_cells += !OnlyBackgroundShows(want);
      pass.was_bold[index] = false;
      if (pass.same_row[row]) {
        pass.changed[index] = false;
      } else if (blanked_) {
        pass.changed[index] = want != *blanked_;
      } else if (before != nullptr) {
        const Visible was = VisibleOf(before->At(column + 1, row + 1));
        pass.changed[index] = want != was;
        pass.was_bold[index] = uses_bold_ && BoldGlyph(was);
      } else {
        pass.changed[index] = true;
        pass.was_bold[index] = uses_bold_;
      }
    }
  }
  MarkNeeds(pass);
  if (pass.first_row < pass.end_row && pass.first_column < pass.end_column) {
    const std::size_t start = pen_.Size();
    std::size_t by_rows = 0;
    pen_.KeepShortest({
        [&] {
          DrawRows(pass, pass.end_row);
          FinishUpdate(pass);
          by_rows = pen_.Size() - start;
          return true;
        },
        [&] { return DrawWithErasedBottom(pass) && (FinishUpdate(pass), true); },
        [&] { return DrawOnWipedTerminal(pass, by_rows) && (FinishUpdate(pass), true); },
    });
  } else {
    FinishUpdate(pass);
  }
  blanked_.reset();
  surround_top_ = top;
  surround_left_ = left;
  for (const WrittenArea& area : pen_.TakeWritten()) {
    for (int row = std::max(area.first_row, 0); row < std::min(area.end_row, kScreenRows); ++row) {
      for (int column = std::max(area.first_column, 0);
           column < std::min(area.end_column, kScreenColumns); ++column) {
        shown_looks_[row * kScreenColumns + column] = area.look;
      }
    }
  }
}

void TerminalWriter::SettleCursorCell(const Screen& drawn) {
  // Where blanks are not erased, every one is written in its own colours; a hidden cursor
  // shows in none.
  if (!blanks_erased_ || !drawn.CursorShown()) return;
  const ScreenCell& cell = drawn.At(drawn.TextCursorColumn(), drawn.TextCursorRow());
  const TerminalPosition at{surround_top_ + drawn.TextCursorRow() - 1,
                            surround_left_ + drawn.TextCursorColumn() - 1};
  if (!blank_glyph_[cell.character] || at.row < 0 || at.row >= pen_.Rows() || at.column < 0 ||
      at.column >= pen_.Columns()) {
    return;
  }
  const CellLook& own = CellLookOf(cell);
  std::optional<CellLook>& shown =
      shown_looks_[(drawn.TextCursorRow() - 1) * kScreenColumns + drawn.TextCursorColumn() - 1];
  if (shown == own) return;
  pen_.Put(at, own, " ");
  pen_.MoveTo(at);
  shown = own;
}

void TerminalWriter::FinishUpdate(const Pass& pass) {
  const int row = pass.top + pass.after.TextCursorRow() - 1;
  const int column = pass.left + pass.after.TextCursorColumn() - 1;
  if (row < 0 || row >= pen_.Rows() || column < 0 || column >= pen_.Columns()) return;
  pen_.MoveTo({row, column});
}

void TerminalWriter::MarkNeeds(Pass& pass) const {
  for (int row = 0; row < kScreenRows; ++row) {
    const int first = row * kScreenColumns;
    bool* need = &pass.need[first];
    const Visible* want = &pass.want[first];
    bool any = false;
    for (int column = 0; column < kScreenColumns; ++column) {
      need[column] = pass.uniform ? want[column] != *pass.uniform : pass.changed[first + column];
      any = any || need[column];
    }
    if (!uses_bold_ || !any) continue;
    // A run of bold glyphs is drawn whole from its start, ...
    for (int column = kScreenColumns - 1; column > 0; --column) {
      if (need[column] && BoldGlyph(want[column - 1])) need[column - 1] = true;
    }
    // ... and the cell after a bold glyph after it, whatever was bold there before.
    for (int column = 0; column + 1 < kScreenColumns; ++column) {
      const bool was_bold = !pass.uniform && pass.was_bold[first + column];
      if (need[column] && (BoldGlyph(want[column]) || was_bold)) need[column + 1] = true;
    }
  }
}

void TerminalWriter::DrawRows(const Pass& pass, int end_row) {
  for (int row = pass.first_row; row < end_row; ++row) DrawRow(pass, row);
}

// The row's changed cells, or those up to its trailing blanks and an erase to the end of the
// line for these, whichever is cheaper.
void TerminalWriter::DrawRow(const Pass& pass, int row) {
  const Visible* cells = &pass.want[row * kScreenColumns];
  bool changed = false;
  for (int column = pass.first_column; column < pass.end_column && !changed; ++column) {
    changed = NeedsDrawing(pass, row, column);
  }
  if (!changed) return;
  const TerminalStrings& strings = pen_.Strings();
  const Visible& last = cells[pass.end_column - 1];
  int tail = pass.end_column;
  if (!strings.el.empty() && Erasable(last)) {
    while (tail > pass.first_column && cells[tail - 1] == last) --tail;
  }
  bool tail_changed = false;
  for (int column = tail; column < pass.end_column && !tail_changed; ++column) {
    tail_changed = NeedsDrawing(pass, row, column);
  }
  pen_.KeepShortest({
      [&] {
        DrawRuns(pass, row, pass.first_column, pass.end_column);
        return true;
      },
      [&] {
        // The erase reaches the end of the terminal's line.
        const bool spills = pass.left + pass.end_column < pen_.Columns();
        if (!tail_changed || (spills && !SpillAllowed(pass, last))) return false;
        DrawRuns(pass, row, pass.first_column, tail);
        MoveNear(pass, row, tail);
        SetEraseLook(last, CellLookOf(pass.after.At(tail + 1, row + 1)));
        pen_.Write(strings.el);
        NoteWritten(row, tail, kScreenColumns);
        return true;
      },
  });
}

// The changed cells from `from` up to `to`, a run of changed blanks of one look erased where
// that is cheaper than writing it.
void TerminalWriter::DrawRuns(const Pass& pass, int row, int from, int to) {
  const Visible* cells = &pass.want[row * kScreenColumns];
  for (int column = from; column < to; ++column) {
    if (!NeedsDrawing(pass, row, column)) continue;
    const Visible& blank = cells[column];
    if (!pen_.Strings().ech.empty() && Erasable(blank)) {
      int end = column + 1;
      while (end < to && cells[end] == blank) ++end;
      while (end > column + 1 && !NeedsDrawing(pass, row, end - 1)) --end;
      if (end - column >= 2) {  // one cell is always cheaper written than erased
        int next = end;
        while (next < to && !NeedsDrawing(pass, row, next)) ++next;
        const int first = column;
        pen_.KeepShortest({
            [&] {
              for (int at = first; at < end; ++at) {
                if (NeedsDrawing(pass, row, at)) DrawScreenCell(pass, row, at);
              }
              if (next < to) MoveNear(pass, row, next);
              return true;
            },
            [&] {
              MoveNear(pass, row, first);
              SetEraseLook(blank, CellLookOf(pass.after.At(first + 1, row + 1)));
              pen_.Write(pen_.EraseCharacters(end - first));
              NoteWritten(row, first, end);
              if (next < to) MoveNear(pass, row, next);
              return true;
            },
        });
        column = end - 1;
        continue;
      }
    }
    DrawScreenCell(pass, row, column);
  }
}

void TerminalWriter::DrawScreenCell(const Pass& pass, int row, int column) {
  const ScreenCell& cell = pass.after.At(column + 1, row + 1);
  const Visible& visible = pass.Want(row, column);
  CellLook look = CellLookOf(cell);
  const std::optional<CellLook>& now = pen_.Look();
  // (Where bold is drawn, a blank is never written bold: it would join the bold glyph before
  // it in one run of the terminal's drawing, which leaves that glyph's extra pixel in it.)
  if (OnlyBackgroundShows(visible) && now && now->reverse == visible.look.reverse &&
      !(uses_bold_ && now->bold)) {
    // A blank shows only its background: the foreground and bold stay as they are.
    look = *now;
    look.background = visible.look.background;
  }
  MoveNear(pass, row, column);
  pen_.Put({pass.top + row, pass.left + column}, look, glyphs_[cell.character]);
  NoteWritten(row, column, column + 1);
}

// To the cell at `row`, `column` of the screen, writing again the cells on the way when they
// are in the look the terminal has now and that is the cheapest move.
void TerminalWriter::MoveNear(const Pass& pass, int row, int column) {
  const TerminalPosition at{pass.top + row, pass.left + column};
  const std::optional<TerminalPosition>& cursor = pen_.Cursor();
  const std::optional<CellLook>& now = pen_.Look();
  std::optional<std::string> rewrite;
  // Where bold is drawn, cells are never rewritten on the way in bold: only those that need
  // it are drawn, as a full repaint draws them.
  if (cursor && now && cursor->row == at.row && !(uses_bold_ && now->bold)) {
    const int from = cursor->column - pass.left;
    if (from >= pass.first_column && from < column && column - from <= kLongestRewrite) {
      rewrite.emplace();
      for (int gap = from; gap < column; ++gap) {
        const Visible& visible = pass.Want(row, gap);
        if (OnlyBackgroundShows(visible) ? !PenShowsBlank(visible) : !(visible.look == *now)) {
          rewrite.reset();
          break;
        }
        *rewrite += glyphs_[pass.after.At(gap + 1, row + 1).character];
      }
      // (The pen may place the cursor instead: what those cells show is then not known.)
      if (rewrite) NoteWritten(row, from, column, false);
    }
  }
  pen_.MoveTo(at, rewrite);
}

// An erase from the start of the lowest rows that show one erasable blank, after drawing the
// rows above.
bool TerminalWriter::DrawWithErasedBottom(const Pass& pass) {
  const TerminalStrings& strings = pen_.Strings();
  if (strings.ed.empty()) return false;
  const ScreenCell& corner = pass.after.At(pass.end_column, pass.end_row);
  const Visible& blank = pass.Want(pass.end_row - 1, pass.end_column - 1);
  if (!Erasable(blank)) return false;
  int first = pass.end_row;
  const auto all_blank = [&](int row) {
    for (int column = pass.first_column; column < pass.end_column; ++column) {
      if (pass.Want(row, column) != blank) return false;
    }
    return true;
  };
  while (first > pass.first_row && all_blank(first - 1)) --first;
  bool changed = false;
  for (int row = first; row < pass.end_row && !changed; ++row) {
    for (int column = pass.first_column; column < pass.end_column && !changed; ++column) {
      changed = !pass.same_row[row] && NeedsDrawing(pass, row, column);
    }
  }
  if (!changed) return false;
  // It reaches the end of its line, and all of every line below.
  const int terminal_row = pass.top + first;
  const bool spills = pass.left + pass.end_column < pen_.Columns() ||
                      (terminal_row + 1 < pen_.Rows() && (pass.left + pass.first_column > 0 ||
                                                          pass.top + pass.end_row < pen_.Rows()));
  if (spills && !SpillAllowed(pass, blank)) return false;
  DrawRows(pass, first);
  MoveNear(pass, first, pass.first_column);
  SetEraseLook(blank, CellLookOf(corner));
  pen_.Write(strings.ed);
  NoteErasedToEnd(first);
  return true;
}

// The whole terminal erased in the blank most of the screen shows (around a screen smaller
// than the terminal: in the blank around it), then what differs drawn.
bool TerminalWriter::DrawOnWipedTerminal(Pass& pass, std::size_t to_beat) {
  if (pen_.Strings().ed.empty() && pen_.Strings().clear.empty()) return false;
  // Every glyph costs a byte at least after the erase: often that is already too many.
  if (pass.glyph_cells >= to_beat) return false;
  const bool has_surround = pass.left + pass.first_column > 0 ||
                            pass.left + pass.end_column < pen_.Columns() ||
                            pass.top + pass.first_row > 0 || pass.top + pass.end_row < pen_.Rows();
  std::optional<Visible> wipe;
  CellLook look;
  if (has_surround) {
    if (!pass.surround_known || !Erasable(*surround_)) return false;
    wipe = surround_;
    look = LookOf(mode_, kLightGrey, kBlack);
  } else {
    // The most frequent erasable blank; screens hold few looks, so the count is short.
    struct Count {
      Visible visible;
      CellLook look;
      int cells = 0;
    };
    std::array<Count, 16> counts{};
    std::size_t used = 0;
    for (int row = pass.first_row; row < pass.end_row; ++row) {
      for (int column = pass.first_column; column < pass.end_column; ++column) {
        const Visible& visible = pass.Want(row, column);
        if (!Erasable(visible)) continue;
        std::size_t slot = 0;
        while (slot < used && counts[slot].visible != visible) ++slot;
        if (slot == counts.size()) continue;
        if (slot == used) {
          counts[used++] = {visible, CellLookOf(pass.after.At(column + 1, row + 1)), 0};
        }
        ++counts[slot].cells;
      }
    }
    const auto most =
        std::max_element(counts.begin(), counts.begin() + used,
                         [](const Count& a, const Count& b) { return a.cells < b.cells; });
    if (most != counts.begin() + used) {
      wipe = most->visible;
      look = most->look;
    }
    if (!wipe) return false;
  }
  // And so does every cell that is not that blank.
  std::size_t others = 0;
  for (int row = pass.first_row; row < pass.end_row; ++row) {
    for (int column = pass.first_column; column < pass.end_column; ++column) {
      others += pass.Want(row, column) != *wipe;
    }
  }
  if (others >= to_beat) return false;
  EraseAll(*wipe, look);
  NoteErasedToEnd(0);
  pass.uniform = wipe;
  MarkNeeds(pass);
  DrawRows(pass, pass.end_row);
  pass.uniform.reset();
  MarkNeeds(pass);
  return true;
}

bool TerminalWriter::SpillAllowed(const Pass& pass, const Visible& erased) const {
  return pass.surround_known && surround_ && *surround_ == erased;
}

}  // namespace dalvo
