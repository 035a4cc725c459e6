// The Windows build under `wine` in an 80x25 pseudo-terminal, read back
// through libvterm as the Linux end-to-end tests read the Linux build: the
// main menu, keys, each viewer, a long list with its find, and every way
// out. Wine turns the typed bytes into key records and the console's cells
// into terminal text; it knows no mouse in a pty (scripts/check-wineconsole
// tries the mouse in a console window) and no alternate screen.
// Colours as Wine writes them: light grey and black as the terminal's
// default colours, red as red.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "harness/ornivad_screen.h"
#include "harness/pty_session.h"
#include "wine/wine_run.h"
#include "zvk_writer/zvk_writer.h"

namespace {

struct WineRun {
    TempFolder folder;
    PtySession session;
};

bool IsGrey(int colour) { return colour == kAnsiLightGrey || colour == kDefaultColour; }

// The main menu on rows 1 to 6, the highlight in red on `highlightRow` and
// every other line grey.
bool MenuShown(const PtySession& session, int highlightRow) {
    for (int row = 1; row <= 6; ++row) {
        if (RowText(session, row) != kMainMenuRows[row - 1]) return false;
        const int colour = RowColour(session, row);
        if (row == 2) continue;
        if (row == highlightRow ? colour != kAnsiRed : !IsGrey(colour)) return false;
    }
    return true;
}

bool WaitForMenu(PtySession& session, int highlightRow, int timeoutMs = kWaitMs) {
    return WaitUntil(
        session, [&] { return MenuShown(session, highlightRow); }, timeoutMs);
}

void WriteDemoData(const std::string& folder) {
    const std::string maker = std::filesystem::path(ORNIVAD_BINARY).parent_path() / "make-demo-data";
    ASSERT_EQ(std::system((maker + " " + folder + " >/dev/null").c_str()), 0);
}

void StartOnDemoData(WineRun& run) {
    WriteDemoData(run.folder.path);
    ASSERT_TRUE(StartUnderWine(run.session, run.folder.path));
    ASSERT_TRUE(WaitForMenu(run.session, kHostsRow, kWineStartMs)) << DescribeScreen(run.session);
}

void ChooseByKeys(PtySession& session, int menuRow) {
    for (int row = kHostsRow + 1; row <= menuRow; ++row) {
        SendKey(session, Key::Down);
        ASSERT_TRUE(WaitForMenu(session, row)) << DescribeScreen(session);
    }
    SendKey(session, Key::Enter);
}

TEST(WineE2e, MenuKeysEachViewerAndExeunt) {
    SKIP_WITHOUT_WINDOWS_BINARY();
    WineRun run;
    StartOnDemoData(run);
    for (int row = 7; row <= 25; ++row) EXPECT_EQ(RowText(run.session, row), "") << "row " << row;

    const struct {
        const char* what;
        std::string bytes;  // empty: `key`
        Key key;
        int highlight;
    } steps[] = {
        {"Down", "", Key::Down, 4},       {"capital P", "P", Key::Down, 5}, {"Down to Exeunt", "", Key::Down, 6},
        {"Down wraps", "", Key::Down, 3}, {"Up wraps", "", Key::Up, 6},     {"capital H", "H", Key::Up, 5},
        {"Up", "", Key::Up, 4},           {"Up", "", Key::Up, 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.bytes.empty()) {
            SendKey(run.session, step.key);
        } else {
            SendBytes(run.session, step.bytes);
        }
        ASSERT_TRUE(WaitForMenu(run.session, step.highlight)) << DescribeScreen(run.session);
    }

    // Each viewer: its list, the first name's sheet, Esc back to the menu.
    const struct {
        int menuRow;
        const char* question;
        const char* secondName;
        const char* sheetLabel;
    } visits[] = {
        {kHostsRow, "Welcher Host soll geladen werden?", "Stadtwerke Leitstelle Düsseldorf", "Hostname: "},
        {kDecksRow, "Welches Deck soll geladen werden?", nullptr, "Typ: "},
        {kDeckerRow, "Welcher Decker soll geladen werden?", "Kröte", "Name: "},
    };
    for (const auto& visit : visits) {
        SCOPED_TRACE(visit.question);
        ASSERT_TRUE(WaitForMenu(run.session, kHostsRow)) << DescribeScreen(run.session);
        ChooseByKeys(run.session, visit.menuRow);
        ASSERT_TRUE(WaitForRowText(run.session, 1, visit.question)) << DescribeScreen(run.session);
        ASSERT_TRUE(WaitForHighlight(run.session, 3)) << DescribeScreen(run.session);
        if (visit.secondName != nullptr) {
            EXPECT_EQ(RowText(run.session, 4), visit.secondName);
        }
        const std::string first = RowText(run.session, 3);
        SendKey(run.session, Key::Enter);
        ASSERT_TRUE(WaitForRowText(run.session, 1, visit.sheetLabel + first)) << DescribeScreen(run.session);
        EXPECT_TRUE(IsGrey(RowColour(run.session, 1)));
        SendKey(run.session, Key::Escape);
    }

    ASSERT_TRUE(WaitForMenu(run.session, kHostsRow)) << DescribeScreen(run.session);
    SendKey(run.session, Key::Up);
    ASSERT_TRUE(WaitForMenu(run.session, 6)) << DescribeScreen(run.session);
    SendKey(run.session, Key::Enter);
    ExpectWineEndedWith(run.session, 0);
    EXPECT_EQ(ReadStandardError(run.session), "");
}

// The 24 demo hosts scroll; End reaches the last, a find goes to a name.
TEST(WineE2e, ALongListScrollsAndFindsAName) {
    SKIP_WITHOUT_WINDOWS_BINARY();
    WineRun run;
    StartOnDemoData(run);
    SendKey(run.session, Key::Enter);
    ASSERT_TRUE(WaitForRowText(run.session, 21, "1/24")) << DescribeScreen(run.session);
    SendKey(run.session, Key::End);
    ASSERT_TRUE(WaitForRowText(run.session, 21, "24/24")) << DescribeScreen(run.session);
    SendBytes(run.session, "/");
    ASSERT_TRUE(WaitForRowText(run.session, 22, "/")) << DescribeScreen(run.session);
    SendBytes(run.session, "löwen");
    ASSERT_TRUE(WaitForRowText(run.session, 22, "/löwen")) << DescribeScreen(run.session);
    SendKey(run.session, Key::Enter);
    ASSERT_TRUE(WaitUntil(run.session, [&] {
        const int row = HighlightedRow(run.session);
        return row > 0 && RowText(run.session, row) == "Bankhaus Löwenstein";
    })) << DescribeScreen(run.session);
    EXPECT_EQ(RowText(run.session, 22), "");
    SendKey(run.session, Key::Enter);
    EXPECT_TRUE(WaitForRowText(run.session, 1, "Hostname: Bankhaus Löwenstein")) << DescribeScreen(run.session);
}

// Ctrl-C reaches the program as the console's own event, not a key; Wine
// takes a second or two to end the process after it.
TEST(WineE2e, ControlCEndsWithStatus255) {
    SKIP_WITHOUT_WINDOWS_BINARY();
    WineRun run;
    StartOnDemoData(run);
    SendBytes(run.session, "\x03");
    ExpectWineEndedWith(run.session, 255, kWineStartMs);
    EXPECT_NE(ScreenText(run.session).find("^C"), std::string::npos) << DescribeScreen(run.session);
}

// No zvk folder: the menu comes, View Hosts stops with run-time error 3.
TEST(WineE2e, AMissingZvkFolderStopsWithRunTimeError3) {
    SKIP_WITHOUT_WINDOWS_BINARY();
    WineRun run;
    ASSERT_TRUE(StartUnderWine(run.session, run.folder.path));
    ASSERT_TRUE(WaitForMenu(run.session, kHostsRow, kWineStartMs)) << DescribeScreen(run.session);
    SendKey(run.session, Key::Enter);
    ExpectWineEndedWith(run.session, 3);
    EXPECT_TRUE(std::regex_search(ScreenText(run.session),
                                  std::regex("(^|\n)Runtime error 003 at [0-9A-F]{4}:[0-9A-F]{4}\\.\n")))
        << DescribeScreen(run.session);
    EXPECT_NE(ReadStandardError(run.session).find("zvk"), std::string::npos)
        << "stderr names the path: " << ReadStandardError(run.session);
}

}  // namespace
