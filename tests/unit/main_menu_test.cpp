// The whole run from the main menu: Esc shows the menu again, a viewer comes
// back to the menu, and only "Exeunt" ends the program with status 0.
#include "driver/main_menu.h"

#include <gtest/gtest.h>

#include "harness/scripted_terminal.h"
#include "platform/model/console.h"
#include "records/run_state.h"
#include "unit/record_files_fixture.h"

namespace {

using namespace terminal_bytes;

// Runs the program over `steps`, 150 ms apart; gives its exit status.
int RunProgram(const std::vector<std::string>& steps) {
    for (const std::string& s : steps) ScriptBytes(150, s);
    try {
        RunMainMenu();
    } catch (const ProgramEnded& end) {
        return end.status;
    } catch (const ScriptExhausted&) {
        ADD_FAILURE() << "the program was still waiting when the script ended";
    }
    return -1;
}

class MainMenuTest : public ::testing::Test {
   protected:
    void SetUp() override { ResetScriptedTerminal(); }
    TempFolder folder;
};

TEST_F(MainMenuTest, ExeuntEndsWithStatusZeroAndWritesNothing) {
    EXPECT_EQ(RunProgram({Up, Enter}), 0);
    EXPECT_EQ(CapturedStandardOutput(), "");
    EXPECT_EQ(ScreenRowText(1).substr(0, 7), "Ornivad");
    EXPECT_EQ(ScreenColourAt(1, 6), ColourRed);
}

TEST_F(MainMenuTest, EscShowsTheMenuAgainWithHighlightOnViewHosts) {
    // After Esc, Enter chooses "View Hosts": with no zvk folder the hosts
    // viewer stops with the missing-folder code.
    EXPECT_EQ(RunProgram({Down, Down, Esc, Enter}), 3);
    EXPECT_NE(CapturedStandardOutput().find("Runtime error 003 at "), std::string::npos);
}

TEST_F(MainMenuTest, ViewerReturnsToTheMenuWhichShowsSixLinesOnly) {
    WriteZvkFile("Decker.zvk", DeckerFileBytes(NumberedNames("Decker", 7)));
    // View Decker, the first decker, any key on the sheet, then Exeunt.
    EXPECT_EQ(RunProgram({Down, Down, Enter, Enter, "x", Up, Enter}), 0);
    EXPECT_EQ(ScreenRowText(6).substr(0, 7), "Exeunt ");
    EXPECT_EQ(ScreenRowText(7), Row(""));
    EXPECT_EQ(ScreenColourAt(1, 8), ColourBlack);  // the parked cell
    // The picker's names stay behind the menu's lines.
    EXPECT_EQ(TextView(MenuLine(RunMenuLines, 9)), "Decker 7");
}

TEST_F(MainMenuTest, CtrlCEndsWithStatus255) {
    ScriptBreak(150);
    EXPECT_EQ(RunProgram({}), 255);
}

}  // namespace
