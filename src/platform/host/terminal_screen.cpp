// Showing the console model with our own screen update: one front (what the
// terminal shows), the terminal's capabilities and glyph bytes, and the
// choice between the model and the size notice. terminal.cpp owns the
// terminal around it and writes what this appends.
#include "platform/host/terminal_screen.h"

#include <langinfo.h>

#include <cstdio>

#include "platform/host/glyph_encoding.h"
#include "platform/host/screen_update.h"
#include "platform/host/synchronized_update.h"
#include "platform/model/console.h"

namespace {

struct ScreenDrawing {
    TerminalCaps caps;
    GlyphEncoding glyphs;
    ScreenFront front;
    bool synchronized = false;
};

ScreenDrawing Drawing;

// Updates longer than this are wrapped in the synchronised-update marks. A
// shorter one (a highlight move is under 50 bytes) goes in one write that a
// terminal takes in one read and shows whole anyway, so the 16 bytes of the
// marks would only make it a third longer.
constexpr size_t SynchronizedFromBytes = 256;

bool TooSmall(const ScreenFront& front) {
    return front.terminalColumns < SmallestTerminalColumns || front.terminalRows < SmallestTerminalRows;
}

void AppendNotice(std::string& bytes) {
    char notice[128];
    std::snprintf(notice, sizeof notice, "Please enlarge the terminal to %dx%d (now %dx%d).", SmallestTerminalColumns,
                  SmallestTerminalRows, Drawing.front.terminalColumns, Drawing.front.terminalRows);
    AppendSizeNotice(notice, Drawing.caps, Drawing.front, bytes);
}

}  // namespace

void StartScreenDrawing(const TerminalCaps& caps) {
    Drawing.caps = caps;
    Drawing.glyphs = MakeGlyphEncoding(nl_langinfo(CODESET), caps);
    ForgetScreenFront(Drawing.front);
}

void SetScreenSize(int columns, int rows) {
    if (columns == Drawing.front.terminalColumns && rows == Drawing.front.terminalRows) return;
    Drawing.front.terminalColumns = columns;
    Drawing.front.terminalRows = rows;
    ForgetScreenFront(Drawing.front);
}

void UseSynchronizedUpdates(bool use) { Drawing.synchronized = use; }

void AppendScreenBytes(bool repaintAll, std::string& bytes) {
    if (repaintAll) ForgetScreenFront(Drawing.front);
    std::string update;
    if (TooSmall(Drawing.front))
        AppendNotice(update);
    else
        AppendScreenUpdate(Console, Drawing.caps, Drawing.glyphs, Drawing.front, update);
    bool wrap = Drawing.synchronized && update.size() > SynchronizedFromBytes;
    if (wrap) bytes += SynchronizedUpdateBegin;
    bytes += update;
    if (wrap) bytes += SynchronizedUpdateEnd;
}

void ForgetShownScreen() { ForgetScreenFront(Drawing.front); }
