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
  Frame frame;
  frame.top = top;
  frame.left = left;
  frame.first_row = std::max(0, -top);
  frame.end_row = std::min(kScreenRows, rows_ - top);
  frame.first_column = std::max(0, -left);
  frame.end_column = std::min(kScreenColumns, columns_ - left);
  const std::optional<Visible> around =
      blanked_ ? blanked_
               : (surround_ && surround_top_ == top && surround_left_ == left ? surround_
                                                                              : std::nullopt);
  frame.surround_known = around.has_value();
  surround_ = around;
  after_ = &after;
  glyph_cells_ = 0;
  for (int row = 0; row < kScreenRows; ++row) {
    // Most rows of most changes are as they were: a row equal in the model needs nothing.
    same_row_[row] = !blanked_ && before != nullptr &&
                     std::equal(&after.At(1, row + 1), &after.At(1, row + 1) + kScreenColumns,
                                &before->At(1, row + 1));
    for (int column = 0; column < kScreenColumns; ++column) {
      const int index = row * kScreenColumns + column;
      const Cell& cell = after.At(column + 1, row + 1);
      want_[index] = Shows(cell.character, Look(cell));
      glyph_cells_ += !Loose(want_[index]);
      if (same_row_[row]) continue;
      if (blanked_) {
        have_[index] = blanked_;
      } else if (before != nullptr) {
        const Cell& was = before->At(column + 1, row + 1);
        have_[index] = Shows(was.character, Look(was));
      } else {
        have_[index].reset();
      }
    }
  }
  if (frame.first_row < frame.end_row && frame.first_column < frame.end_column) {
    const std::size_t start = out_.size();
    std::size_t by_rows = 0;
    Cheapest({
        [&] {
          DrawRows(frame, frame.end_row);
          FinishUpdate(frame);
          by_rows = out_.size() - start;
          return true;
        },
        [&] { return DrawWithErasedBottom(frame) && (FinishUpdate(frame), true); },
        [&] { return DrawOnWipedTerminal(frame, by_rows) && (FinishUpdate(frame), true); },
    });
  } else {
    FinishUpdate(frame);
  }
  blanked_.reset();
  surround_top_ = top;
  surround_left_ = left;
  after_ = nullptr;
}

void TerminalWriter::FinishUpdate(const Frame& frame) {
  PlaceCursor(frame.top + after_->CursorRow() - 1, frame.left + after_->CursorColumn() - 1);
}

bool TerminalWriter::Need(int row, int column) const {
  const int index = row * kScreenColumns + column;
  if (uniform_) return want_[index] != *uniform_;
  if (same_row_[row]) return false;
  return !have_[index] || *have_[index] != want_[index];
}

void TerminalWriter::DrawRows(const Frame& frame, int end_row) {
  for (int row = frame.first_row; row < end_row; ++row) DrawRow(frame, row);
}

// The row's changed cells, or those up to its trailing blanks and an erase to the end of the
// line for these, whichever is cheaper.
void TerminalWriter::DrawRow(const Frame& frame, int row) {
  const Visible* cells = &want_[row * kScreenColumns];
  bool changed = false;
  for (int column = frame.first_column; column < frame.end_column && !changed; ++column) {
    changed = Need(row, column);
  }
  if (!changed) return;
  const Visible& last = cells[frame.end_column - 1];
  int tail = frame.end_column;
  if (!strings_.el.empty() && Erasable(last)) {
    while (tail > frame.first_column && cells[tail - 1] == last) --tail;
  }
  bool tail_changed = false;
  for (int column = tail; column < frame.end_column && !tail_changed; ++column) {
    tail_changed = Need(row, column);
  }
  Cheapest({
      [&] {
        DrawRuns(frame, row, frame.first_column, frame.end_column);
        return true;
      },
      [&] {
        // The erase reaches the end of the terminal's line.
        const bool spills = frame.left + frame.end_column < columns_;
        if (!tail_changed || (spills && !SpillAllowed(frame, last))) return false;
        DrawRuns(frame, row, frame.first_column, tail);
        MoveNear(frame, row, tail);
        PenFor(last, Look(after_->At(tail + 1, row + 1)));
        out_ += strings_.el;
        return true;
      },
  });
}

// The changed cells from `from` up to `to`, a run of changed blanks of one look erased where
// that is cheaper than writing it.
void TerminalWriter::DrawRuns(const Frame& frame, int row, int from, int to) {
  const Visible* cells = &want_[row * kScreenColumns];
  for (int column = from; column < to; ++column) {
    if (!Need(row, column)) continue;
    const Visible& blank = cells[column];
    if (!strings_.ech.empty() && Erasable(blank)) {
      int end = column + 1;
      while (end < to && cells[end] == blank) ++end;
      while (end > column + 1 && !Need(row, end - 1)) --end;
      if (end - column >= 2) {  // one cell is always cheaper written than erased
        int next = end;
        while (next < to && !Need(row, next)) ++next;
        const int first = column;
        Cheapest({
            [&] {
              for (int cell = first; cell < end; ++cell) {
                if (Need(row, cell)) DrawCell(frame, row, cell);
              }
              if (next < to) MoveNear(frame, row, next);
              return true;
            },
            [&] {
              MoveNear(frame, row, first);
              const Cell& cell = after_->At(first + 1, row + 1);
              PenFor(blank, Look(cell));
              out_ += Counted(kEch, end - first);
              if (next < to) MoveNear(frame, row, next);
              return true;
            },
        });
        column = end - 1;
        continue;
      }
    }
    DrawCell(frame, row, column);
  }
}

void TerminalWriter::DrawCell(const Frame& frame, int row, int column) {
  const Cell& cell = after_->At(column + 1, row + 1);
  const Visible& visible = want_[row * kScreenColumns + column];
  CellLook look = Look(cell);
  if (Loose(visible) && look_ && look_->reverse == visible.look.reverse) {
    // A blank shows only its background: the foreground and bold stay as they are.
    look = *look_;
    look.background = visible.look.background;
  }
  MoveNear(frame, row, column);
  PutCell({frame.top + row, frame.left + column}, look, glyphs_[cell.character]);
}

// To the cell at `row`, `column` of the screen, writing again the cells on the way when they
// are in the look the terminal has now and that is the cheapest move.
void TerminalWriter::MoveNear(const Frame& frame, int row, int column) {
  const Position at{frame.top + row, frame.left + column};
  std::optional<std::string> between;
  if (cursor_ && look_ && cursor_->row == at.row) {
    const int from = cursor_->column - frame.left;
    if (from >= frame.first_column && from < column && column - from <= kLongestRewrite) {
      between.emplace();
      for (int gap = from; gap < column; ++gap) {
        const Visible& visible = want_[row * kScreenColumns + gap];
        if (Loose(visible) ? !LooksRight(visible) : !(visible.look == *look_)) {
          between.reset();
          break;
        }
        *between += glyphs_[after_->At(gap + 1, row + 1).character];
      }
    }
  }
  MoveTo(at, between);
}

// An erase from the start of the lowest rows that show one erasable blank, after drawing the
// rows above.
bool TerminalWriter::DrawWithErasedBottom(const Frame& frame) {
  if (strings_.ed.empty()) return false;
  const Cell& corner = after_->At(frame.end_column, frame.end_row);
  const Visible& blank = want_[(frame.end_row - 1) * kScreenColumns + frame.end_column - 1];
  if (!Erasable(blank)) return false;
  int first = frame.end_row;
  const auto all_blank = [&](int row) {
    for (int column = frame.first_column; column < frame.end_column; ++column) {
      if (want_[row * kScreenColumns + column] != blank) return false;
    }
    return true;
  };
  while (first > frame.first_row && all_blank(first - 1)) --first;
  bool changed = false;
  for (int row = first; row < frame.end_row && !changed; ++row) {
    for (int column = frame.first_column; column < frame.end_column && !changed; ++column) {
      changed = !same_row_[row] && Need(row, column);
    }
  }
  if (!changed) return false;
  // It reaches the end of its line, and all of every line below.
  const int terminal_row = frame.top + first;
  const bool spills = frame.left + frame.end_column < columns_ ||
                      (terminal_row + 1 < rows_ &&
                       (frame.left + frame.first_column > 0 || frame.top + frame.end_row < rows_));
  if (spills && !SpillAllowed(frame, blank)) return false;
  DrawRows(frame, first);
  MoveNear(frame, first, frame.first_column);
  PenFor(blank, Look(corner));
  out_ += strings_.ed;
  return true;
}

// The whole terminal erased in the blank most of the screen shows (around a screen smaller
// than the terminal: in the blank around it), then what differs drawn.
bool TerminalWriter::DrawOnWipedTerminal(const Frame& frame, std::size_t to_beat) {
  if (strings_.ed.empty() && strings_.clear.empty()) return false;
  // Every glyph costs a byte at least after the erase: often that is already too many.
  if (glyph_cells_ >= to_beat) return false;
  const bool has_surround = frame.left + frame.first_column > 0 ||
                            frame.left + frame.end_column < columns_ ||
                            frame.top + frame.first_row > 0 || frame.top + frame.end_row < rows_;
  std::optional<Visible> pen;
  CellLook look;
  if (has_surround) {
    if (!frame.surround_known || !Erasable(*surround_)) return false;
    pen = surround_;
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
    for (int row = frame.first_row; row < frame.end_row; ++row) {
      for (int column = frame.first_column; column < frame.end_column; ++column) {
        const Visible& visible = want_[row * kScreenColumns + column];
        if (!Erasable(visible)) continue;
        std::size_t slot = 0;
        while (slot < used && counts[slot].visible != visible) ++slot;
        if (slot == counts.size()) continue;
        if (slot == used) {
          const Cell& cell = after_->At(column + 1, row + 1);
          counts[used++] = {visible, Look(cell), 0};
        }
        ++counts[slot].cells;
      }
    }
    const auto most =
        std::max_element(counts.begin(), counts.begin() + used,
                         [](const Count& a, const Count& b) { return a.cells < b.cells; });
    if (most != counts.begin() + used) {
      pen = most->visible;
      look = most->look;
    }
    if (!pen) return false;
  }
  // And so does every cell that is not that blank.
  std::size_t others = 0;
  for (int row = frame.first_row; row < frame.end_row; ++row) {
    for (int column = frame.first_column; column < frame.end_column; ++column) {
      others += want_[row * kScreenColumns + column] != *pen;
    }
  }
  if (others >= to_beat) return false;
  EraseAll(*pen, look);
  uniform_ = pen;
  DrawRows(frame, frame.end_row);
  uniform_.reset();
  return true;
}

bool TerminalWriter::SpillAllowed(const Frame& frame, const Visible& erased) const {
  return frame.surround_known && surround_ && *surround_ == erased;
}

}  // namespace dalvo
