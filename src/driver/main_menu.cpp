// The main menu loop: it writes the menu into the shared MenuLines on every
// pass (a viewer's record list overwrites them), lets the user choose with
// the selection list, and runs the chosen viewer.
#include "driver/main_menu.h"

#include <cstdint>

#include "platform/model/console.h"
#include "platform/run/mouse_events.h"
#include "platform/run/runtime.h"
#include "platform/run/terminal_session.h"
#include "records/run_state.h"
#include "records/viewers.h"
#include "screen/selection_list.h"

namespace {

enum MenuChoiceValue : uint8_t {
    ChoiceNone = 0,  // Esc
    ChoiceHosts = 3,
    ChoiceDecks = 4,
    ChoiceDecker = 5,
    ChoiceExeunt = 6,
};

constexpr const char* MainMenuTexts[] = {
    "Ornivad",      // 1: title
    "",             // 2
    "View Hosts",   // 3
    "View Decks",   // 4
    "View Decker",  // 5
    "Exeunt",       // 6
};
constexpr uint8_t MainMenuFirst = 3;
constexpr uint8_t MainMenuLast = 6;

uint8_t MenuChoice = ChoiceNone;

void WriteMainMenuLines(MenuLines& lines) {
    for (int i = 1; i <= MainMenuLast; ++i) MenuLine(lines, i) = MakeText(MainMenuTexts[i - 1]);
}

void RunChosenViewer(uint8_t choice) {
    switch (choice) {
        case ChoiceHosts: ShowHosts(); break;
        case ChoiceDecks: ShowDecks(); break;
        case ChoiceDecker: ShowDecker(); break;
        default: break;
    }
}

}  // namespace

void RunMainMenu() {
    StartRunTime();
    StartConsole();
    StartTerminal();
    StartMouseEventLayer();
    ClearScreen();
    do {
        WriteMainMenuLines(RunMenuLines);
        MenuChoice = ChooseFromList(MainMenuFirst, MainMenuLast, RunMenuLines);
        RunChosenViewer(MenuChoice);
    } while (MenuChoice != ChoiceExeunt);
    EndProgram(0);
}
