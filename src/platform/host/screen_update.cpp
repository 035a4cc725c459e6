// Turning the console model into terminal bytes against the front: a full
// repaint when the front is unknown, otherwise a walk over the rows that
// sends each changed cell after the cheapest way there, tried also after
// moving rows that the model shows shifted up or down. screen_update.h says
// what goes in and out; terminal_caps.h and glyph_encoding.h supply the
// terminal's strings.
#include "platform/host/screen_update.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The ANSI colour showing each console colour 0-7; 8-15 are their bright
// forms. The two orders differ: console 1 is blue, 4 red, 6 brown.
constexpr int AnsiColourOfConsole[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// One update in progress: the inputs and the bytes so far.
struct Update {
    const ConsoleState& model;
    const TerminalCaps& caps;
    const GlyphEncoding& glyphs;
    ScreenFront& front;
    std::string& bytes;
};

// The pen that shows cells of console attribute `attribute`. With 16
// colours or more every colour is its own; with eight a bright foreground is
// bold and a bright background its dark colour. Without colour any text
// that is not light grey carries the terminal's mark (bold, standout,
// reverse or underline), so a highlight still stands out; text in its own
// background's colour (the parked cell) is never seen and gets none, as a
// reversed or underlined blank would show.
TerminalPen PenOf(uint8_t attribute, const TerminalCaps& caps) {
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x0F;
    TerminalPen pen;
    if (caps.colours >= 8) {
        int brightStep = caps.colours >= 16 ? 8 : 0;
        pen.foreground = AnsiColourOfConsole[foreground & 7] + ((foreground & 8) ? brightStep : 0);
        pen.background = AnsiColourOfConsole[background & 7] + ((background & 8) ? brightStep : 0);
        pen.bold = brightStep == 0 && (foreground & 8) != 0 && !caps.bold.empty();
    } else {
        pen.mark = !caps.markOn.empty() && foreground != ColourLightGrey && foreground != background;
    }
    return pen;
}

TerminalPen LookOf(const ScreenCell& cell, const Update& update) {
    TerminalPen pen = PenOf(cell.attribute, update.caps);
    pen.alternate = update.glyphs.glyphs[cell.ch].alternate;
    return pen;
}

// sgr0 leaves the alternate set on unless it holds rmacs itself.
bool ResetEndsAlternate(const TerminalCaps& caps) {
    return caps.exitAcs.empty() || caps.resetPen.find(caps.exitAcs) != std::string::npos;
}

// Only what differs is sent. Bold, and a mark without a string of its own
// to end it, can only be taken back by sgr0, which also drops both colours,
// so they are set again after it.
void ChangePen(ScreenFront& front, const TerminalCaps& caps, const TerminalPen& to, std::string& bytes) {
    TerminalPen from = front.pen;
    bool reset = !front.penKnown || (from.bold && !to.bold) || (from.mark && !to.mark && caps.markOff.empty()) ||
                 (from.foreground >= 0 && to.foreground < 0) || (from.background >= 0 && to.background < 0);
    if (reset && !caps.resetPen.empty()) {
        bytes += FormatCap(caps.resetPen);
        bool alternateLeft = front.penKnown ? from.alternate : true;
        from = TerminalPen{};
        from.alternate = alternateLeft && !ResetEndsAlternate(caps);
    } else if (!front.penKnown) {
        // Nothing to reset with: send every part of the pen.
        from = TerminalPen{-2, -2, false, !to.mark, !to.alternate};
    }
    if (from.mark && !to.mark && !caps.markOff.empty()) {
        bytes += FormatCap(caps.markOff);
        if (!caps.exitAcs.empty() && caps.markOff.find(caps.exitAcs) != std::string::npos) from.alternate = false;
    }
    if (to.mark && !from.mark) bytes += FormatCap(caps.markOn);
    if (to.bold && !from.bold) bytes += FormatCap(caps.bold);
    if (to.foreground != from.foreground && to.foreground >= 0) bytes += FormatCap(caps.setForeground, to.foreground);
    if (to.background != from.background && to.background >= 0) bytes += FormatCap(caps.setBackground, to.background);
    if (to.alternate != from.alternate) bytes += FormatCap(to.alternate ? caps.enterAcs : caps.exitAcs);
    front.pen = to;
    front.penKnown = true;
}

void ChangePen(Update& update, const TerminalPen& to) { ChangePen(update.front, update.caps, to, update.bytes); }

bool CursorKnown(const ScreenFront& front) { return front.cursorRow >= 0 && front.cursorColumn >= 0; }

// Two cells look alike when they hold the same character in colours that
// this terminal shows alike (any two but light grey without colour).
bool LooksAlike(const ScreenCell& shown, const ScreenCell& wanted, const TerminalCaps& caps) {
    return shown.ch == wanted.ch &&
           (shown.attribute == wanted.attribute || PenOf(shown.attribute, caps) == PenOf(wanted.attribute, caps));
}

// A cell changed when it looks different from what the terminal shows.
bool CellChanged(const Update& update, int row, int column) {
    if (!update.front.cellsKnown || update.front.rowLost[row]) return true;
    return !LooksAlike(update.front.cells[row][column], update.model.cells[row][column], update.caps);
}

// A capability `times` over, without its padding.
std::string Repeated(const std::string& capability, int times) {
    std::string piece = FormatCap(capability);
    std::string bytes;
    for (int i = 0; i < times; ++i) bytes += piece;
    return bytes;
}

// Writing the unchanged cells again moves right as well as any move does,
// when they are few and need no pen change.
bool RewriteGap(const Update& update, int row, int from, int to, std::string& bytes) {
    for (int column = from; column < to; ++column) {
        if (CellChanged(update, row, column)) return false;
        const ScreenCell& cell = update.model.cells[row][column];
        if (!(LookOf(cell, update) == update.front.pen) || !update.front.penKnown) return false;
        const GlyphBytes& glyph = update.glyphs.glyphs[cell.ch];
        bytes.append(glyph.bytes, glyph.length);
    }
    return true;
}

void KeepShorter(std::string& best, const std::string& candidate, bool usable) {
    if (usable && !candidate.empty() && candidate.size() < best.size()) best = candidate;
}

// The cheapest bytes from the known cursor to (row, column) on the same row.
void MoveAlongRow(const Update& update, int row, int column, std::string& best) {
    const TerminalCaps& caps = update.caps;
    int from = update.front.cursorColumn;
    if (column > from) {
        int steps = column - from;
        KeepShorter(best, FormatCap(caps.cursorRight, steps), true);
        KeepShorter(best, Repeated(caps.cursorRightOne, steps), steps <= 4);
        std::string gap;
        KeepShorter(best, gap, RewriteGap(update, row, from, column, gap));
    } else {
        KeepShorter(best, Repeated(caps.cursorLeftOne, from - column), from - column <= 4);
        KeepShorter(best, FormatCap(caps.carriageReturn), column == 0);
    }
    KeepShorter(best, FormatCap(caps.columnAddress, column), true);
}

void MoveCursorTo(Update& update, int row, int column) {
    ScreenFront& front = update.front;
    if (front.cursorRow == row && front.cursorColumn == column) return;
    std::string best = FormatCap(update.caps.cursorAddress, row, column);
    if (CursorKnown(front) && front.cursorRow == row) MoveAlongRow(update, row, column, best);
    int down = row - front.cursorRow;
    if (CursorKnown(front) && column == 0 && down != 0 && std::abs(down) <= 2 && !update.caps.carriageReturn.empty()) {
        const std::string& step = down > 0 ? update.caps.cursorDownOne : update.caps.cursorUpOne;
        KeepShorter(best, FormatCap(update.caps.carriageReturn) + Repeated(step, std::abs(down)), !step.empty());
    }
    update.bytes += best;
    front.cursorRow = row;
    front.cursorColumn = column;
}

// After the terminal's last column the cursor waits to wrap or has wrapped,
// depending on the terminal; it is taken as unknown.
void AdvanceCursor(ScreenFront& front) {
    if (++front.cursorColumn >= front.terminalColumns) front.cursorRow = front.cursorColumn = -1;
}

void SendGlyph(Update& update, int row, int column) {
    const ScreenCell& cell = update.model.cells[row][column];
    ChangePen(update, LookOf(cell, update));
    const GlyphBytes& glyph = update.glyphs.glyphs[cell.ch];
    update.bytes.append(glyph.bytes, glyph.length);
    update.front.cells[row][column] = cell;
}

void WriteCell(Update& update, int row, int column) {
    MoveCursorTo(update, row, column);
    SendGlyph(update, row, column);
    AdvanceCursor(update.front);
}

// The terminal's bottom-right cell, where a glyph on a terminal that wraps
// at once would scroll the whole screen up. Such a terminal gets it with
// wrapping off, or written one cell to the left and pushed right by
// inserting the left cell's glyph in front of it; with neither, the cell
// stays as it is.
void WriteBottomRightCell(Update& update, int row, int column) {
    const TerminalCaps& caps = update.caps;
    if (!caps.autoMargins || caps.lateWrap) return WriteCell(update, row, column);
    if (!caps.marginsOff.empty() && !caps.marginsOn.empty()) {
        MoveCursorTo(update, row, column);
        update.bytes += FormatCap(caps.marginsOff);
        SendGlyph(update, row, column);
        update.bytes += FormatCap(caps.marginsOn);
        update.front.cursorRow = update.front.cursorColumn = -1;
        return;
    }
    bool canInsert = !caps.insertChar.empty() || (!caps.enterInsert.empty() && !caps.exitInsert.empty());
    if (!canInsert || caps.cursorLeftOne.empty() || column == 0) return;
    MoveCursorTo(update, row, column - 1);
    SendGlyph(update, row, column);
    update.bytes += FormatCap(caps.cursorLeftOne);
    bool oneAtATime = !caps.insertChar.empty();
    update.bytes += FormatCap(oneAtATime ? caps.insertChar : caps.enterInsert);
    SendGlyph(update, row, column - 1);
    if (!oneAtATime) update.bytes += FormatCap(caps.exitInsert);
    update.front.cursorRow = update.front.cursorColumn = -1;
}

bool IsBlank(const ScreenCell& cell) { return cell.ch == ' ' || cell.ch == 0; }

// Erasing to the line's end shows the pen's background where the terminal
// has back-colour erase, and the terminal's own background everywhere;
// without colours that is the only background there is.
bool EraseShowsPen(const Update& update) { return update.caps.backColourErase || update.caps.colours == 0; }

// When the row from `column` on is blank in one attribute, erasing it may
// cost less than writing its changed cells. True when it was erased.
bool EraseRowEnd(Update& update, int row, int column) {
    const TerminalCaps& caps = update.caps;
    if (caps.clearToLineEnd.empty() || !EraseShowsPen(update) || update.front.terminalColumns != ScreenColumns)
        return false;
    uint8_t attribute = update.model.cells[row][column].attribute;
    int lastChanged = column;
    for (int at = column; at < ScreenColumns; ++at) {
        const ScreenCell& cell = update.model.cells[row][at];
        if (!IsBlank(cell) || cell.attribute != attribute) return false;
        if (CellChanged(update, row, at)) lastChanged = at;
    }
    std::string erase = FormatCap(caps.clearToLineEnd);
    if (static_cast<int>(erase.size()) >= lastChanged - column + 1) return false;
    TerminalPen pen = PenOf(attribute, caps);
    if (pen.mark) return false;  // erased cells would not show it
    MoveCursorTo(update, row, column);
    pen.alternate = update.front.penKnown && update.front.pen.alternate;
    ChangePen(update, pen);
    update.bytes += erase;
    for (int at = column; at < ScreenColumns; ++at) update.front.cells[row][at] = ScreenCell{' ', attribute};
    return true;
}

void UpdateRow(Update& update, int row) {
    bool lastRow = row == update.front.terminalRows - 1;
    for (int column = 0; column < ScreenColumns; ++column) {
        if (!CellChanged(update, row, column)) continue;
        if (EraseRowEnd(update, row, column)) break;
        bool corner = lastRow && column == update.front.terminalColumns - 1;
        if (corner)
            WriteBottomRightCell(update, row, column);
        else
            WriteCell(update, row, column);
    }
    update.front.rowLost[row] = false;
}

// A clear blanks the terminal in one go. What it leaves is known blank cells
// in light grey on black where erasing shows the pen; otherwise every cell
// is written after it.
void ClearForRepaint(Update& update) {
    ScreenFront& front = update.front;
    front.cellsKnown = false;
    // Some terminals need the alternate set made usable first (vt100's
    // smacs only shifts to a second set, which enacs makes the line set).
    if (!update.caps.acsPairs.empty()) update.bytes += FormatCap(update.caps.enableAcs);
    if (update.caps.clearScreen.empty()) return;
    ChangePen(update, PenOf(ColourLightGrey, update.caps));
    update.bytes += FormatCap(update.caps.clearScreen);
    front.cursorRow = front.cursorColumn = 0;
    if (!EraseShowsPen(update)) return;
    for (auto& row : front.cells) std::fill(std::begin(row), std::end(row), ScreenCell{});
    front.cellsKnown = true;
}

// A terminal larger than the model shows black around it too. Where the
// clear could not paint it so, the cells right of and below the model are
// written as blanks once per repaint; the terminal's bottom-right cell is
// left out where writing it would scroll.
void PaintMargins(Update& update) {
    const ScreenFront& front = update.front;
    if (EraseShowsPen(update)) return;
    bool cornerScrolls = update.caps.autoMargins && !update.caps.lateWrap;
    for (int row = 0; row < front.terminalRows; ++row) {
        int from = row < ScreenRows ? ScreenColumns : 0;
        int count = front.terminalColumns - from;
        if (row == front.terminalRows - 1 && cornerScrolls) --count;
        if (count <= 0) continue;
        MoveCursorTo(update, row, from);
        ChangePen(update, PenOf(ColourLightGrey, update.caps));
        update.bytes.append(static_cast<size_t>(count), ' ');
        update.front.cursorRow = update.front.cursorColumn = -1;
    }
}

// The terminal's cursor ends where the model's stands, hidden or not: a
// screen reader or braille display follows it. A cursor on a row the
// terminal does not have stays where the update left it.
void PlaceCursor(Update& update) {
    int row = update.model.cursorRow - 1;
    int column = update.model.cursorColumn - 1;
    if (row < 0 || row >= update.front.terminalRows || column < 0 || column >= ScreenColumns) return;
    MoveCursorTo(update, row, column);
}

// The rows of the model and the front, from the top, that both hold.
int SharedRows(const ScreenFront& front) { return std::min(ScreenRows, front.terminalRows); }

// Whether model row `row` looks as front row `frontRow` does, cell by cell.
bool RowShownAt(const Update& update, int row, int frontRow) {
    if (update.front.rowLost[frontRow]) return false;
    for (int column = 0; column < ScreenColumns; ++column) {
        if (!LooksAlike(update.front.cells[frontRow][column], update.model.cells[row][column], update.caps)) {
            return false;
        }
    }
    return true;
}

// Rows top..bottom (0-based) of the terminal moved by `shift` rows: up
// (content from below) when positive, down when negative.
struct RowShift {
    int top = 0;
    int bottom = 0;
    int shift = 0;
};

// For each shift, the longest run of model rows that the front shows
// `shift` rows further down (or up), with the most rows that would
// otherwise be rewritten; only runs that save a row at all.
std::vector<RowShift> FindRowShifts(const Update& update) {
    std::vector<RowShift> shifts;
    int rows = SharedRows(update.front);
    bool inPlace[ScreenRows];
    for (int row = 0; row < rows; ++row) inPlace[row] = RowShownAt(update, row, row);
    for (int shift = -(rows - 1); shift <= rows - 1; ++shift) {
        if (shift == 0) continue;
        int bestGain = 0;
        RowShift best;
        int runStart = -1;
        int gain = 0;
        for (int row = 0; row <= rows; ++row) {
            int from = row + shift;
            bool moved = row < rows && from >= 0 && from < rows && RowShownAt(update, row, from);
            if (moved) {
                if (runStart < 0) {
                    runStart = row;
                    gain = 0;
                }
                if (!inPlace[row]) ++gain;
                continue;
            }
            if (runStart >= 0 && gain > bestGain) {
                bestGain = gain;
                best =
                    shift > 0 ? RowShift{runStart, row - 1 + shift, shift} : RowShift{runStart + shift, row - 1, shift};
            }
            runStart = -1;
        }
        if (bestGain > 0) shifts.push_back(best);
    }
    return shifts;
}

// The front after the terminal moved its rows: the rows that came in are
// blank in the pen's background where erasing shows it (the pen is light
// grey on black then), and unknown elsewhere.
void ShiftFrontRows(Update& update, const RowShift& move) {
    ScreenFront& front = update.front;
    int count = move.bottom - move.top + 1;
    ScreenFront before = front;
    for (int at = 0; at < count; ++at) {
        int row = move.top + at;
        int from = row + move.shift;
        bool cameIn = from < move.top || from > move.bottom;
        if (!cameIn) {
            std::copy(std::begin(before.cells[from]), std::end(before.cells[from]), std::begin(front.cells[row]));
            front.rowLost[row] = before.rowLost[from];
            continue;
        }
        std::fill(std::begin(front.cells[row]), std::end(front.cells[row]), ScreenCell{});
        front.rowLost[row] = !EraseShowsPen(update);
    }
    front.cursorRow = front.cursorColumn = -1;
}

// A line capability `times` over: the one-line string repeated or the
// counted one filled in, whichever is shorter; empty when there is neither.
std::string CapTimes(const std::string& one, const std::string& many, int times) {
    std::string repeated = Repeated(one, times);
    std::string counted = FormatCap(many, times);
    if (repeated.empty()) return counted;
    if (counted.empty() || repeated.size() <= counted.size()) return repeated;
    return counted;
}

enum class ScrollWay : uint8_t { Region, Lines };

// Moves the terminal's rows as `move` says, by a scroll region (csr, then
// ind or ri at its edge) or by deleting and inserting lines (dl, il), which
// moves the rows below the region out and back again. False when the
// terminal has no such way.
bool ScrollRows(Update& update, const RowShift& move, ScrollWay way) {
    const TerminalCaps& caps = update.caps;
    int steps = std::abs(move.shift);
    bool up = move.shift > 0;
    if (way == ScrollWay::Region) {
        const std::string& edge = up ? caps.scrollForward : caps.scrollReverse;
        if (caps.scrollRegion.empty() || edge.empty()) return false;
        ChangePen(update, PenOf(ColourLightGrey, caps));
        update.bytes += FormatCap(caps.scrollRegion, move.top, move.bottom);
        update.bytes += FormatCap(caps.cursorAddress, up ? move.bottom : move.top, 0);
        update.bytes += Repeated(edge, steps);
        update.bytes += FormatCap(caps.scrollRegion, 0, update.front.terminalRows - 1);
    } else {
        std::string remove = CapTimes(caps.deleteLine, caps.deleteLines, steps);
        std::string insert = CapTimes(caps.insertLine, caps.insertLines, steps);
        if (remove.empty() || insert.empty()) return false;
        ChangePen(update, PenOf(ColourLightGrey, caps));
        int removeAt = up ? move.top : move.bottom - steps + 1;
        int insertAt = up ? move.bottom - steps + 1 : move.top;
        update.bytes += FormatCap(caps.cursorAddress, removeAt, 0) + remove;
        // Rows that came up from below the terminal's last are blank already.
        if (!(up && move.bottom == update.front.terminalRows - 1))
            update.bytes += FormatCap(caps.cursorAddress, insertAt, 0) + insert;
    }
    ShiftFrontRows(update, move);
    return true;
}

// Terminals that keep rows scrolled off their screen may bring them back,
// and a blank that came in on a terminal wider than the model would show the
// terminal's own background in its margin.
bool MayScroll(const Update& update) {
    const TerminalCaps& caps = update.caps;
    if (caps.keepsRowsAbove || caps.keepsRowsBelow) return false;
    return EraseShowsPen(update) || update.front.terminalColumns == ScreenColumns;
}

// Every changed cell, then the cursor.
void AppendChangedCells(Update& update) {
    for (int row = 0; row < SharedRows(update.front); ++row) UpdateRow(update, row);
    update.front.cellsKnown = true;
    PlaceCursor(update);
}

}  // namespace

void ForgetScreenFront(ScreenFront& front) {
    ScreenFront fresh;
    fresh.terminalColumns = front.terminalColumns;
    fresh.terminalRows = front.terminalRows;
    front = fresh;
}

// A repaint clears and writes every cell. Otherwise the changed cells are
// sent, and where rows of the model stand on the terminal a few rows higher
// or lower (a long list scrolled), moving them there first may cost less:
// every way found is tried in full and the shortest bytes are kept.
void AppendScreenUpdate(const ConsoleState& model, const TerminalCaps& caps, const GlyphEncoding& glyphs,
                        ScreenFront& front, std::string& bytes) {
    front.noticeShown = false;
    if (!front.cellsKnown) {
        Update update{model, caps, glyphs, front, bytes};
        ClearForRepaint(update);
        for (int row = 0; row < SharedRows(front); ++row) UpdateRow(update, row);
        PaintMargins(update);
        front.cellsKnown = true;
        PlaceCursor(update);
        return;
    }
    ScreenFront bestFront = front;
    std::string best;
    Update plain{model, caps, glyphs, bestFront, best};
    AppendChangedCells(plain);
    if (!best.empty() && MayScroll(plain)) {
        Update probe{model, caps, glyphs, front, bytes};
        for (const RowShift& move : FindRowShifts(probe)) {
            for (ScrollWay way : {ScrollWay::Region, ScrollWay::Lines}) {
                ScreenFront tried = front;
                std::string triedBytes;
                Update attempt{model, caps, glyphs, tried, triedBytes};
                if (!ScrollRows(attempt, move, way)) continue;
                AppendChangedCells(attempt);
                if (triedBytes.size() < best.size()) {
                    best = triedBytes;
                    bestFront = tried;
                }
            }
        }
    }
    front = bestFront;
    bytes += best;
}

void AppendSizeNotice(std::string_view notice, const TerminalCaps& caps, ScreenFront& front, std::string& bytes) {
    if (front.noticeShown) return;
    ForgetScreenFront(front);
    ChangePen(front, caps, PenOf(ColourLightGrey, caps), bytes);
    bytes += FormatCap(caps.clearScreen);
    bytes += FormatCap(caps.cursorAddress, 0, 0);
    bytes += notice.substr(0, static_cast<size_t>(std::max(0, front.terminalColumns - 1)));
    ForgetScreenFront(front);
    front.noticeShown = true;
}
