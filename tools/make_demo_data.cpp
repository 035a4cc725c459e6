// make-demo-data [--] FOLDER: writes a demo zvk folder below FOLDER (made when
// missing) with a hosts file long enough to scroll, a handful of decks and
// deckers, German names with umlauts, negative ratings, unused thresholds
// (0 and 127) and unused deck slots ("x", the decker's own skill). The bytes
// come from zvk_writer.h.
#include <getopt.h>

#include <cstdio>
#include <string>

#include "zvk_writer/zvk_writer.h"

namespace {

// The ratings are plain int here but become int8_t in MakeDemoHost, so each has to lie within -128
// to 127. The table rows are brace lists without field names and depend on this order of members.
struct DemoHost {
    const char* name;
    int security, access, control, files, index;
};

// clang-format off
constexpr DemoHost DemoHosts[] = {
    {"Konzernarchiv Nord",                   4,   6,   5,   7,   3},
    {"Stadtwerke Leitstelle Düsseldorf",     3,   5,   4,   4,   2},
    {"Börsenknoten Frankfurt",               7,   9,   8,  10,   6},
    {"Müllverwertung Süd",                   1,   2,   1,   3,   1},
    {"Polizeiregister Köln",                 6,   8,   7,   6,   5},
    {"Ärztekammer Datenbank",                2,   4,   3,   5,   2},
    {"Flughafen Logistik Tegel",             5,   7,   6,   6,   4},
    {"Straßenbahn Steuerung",                2,   3,   4,   2,   1},
    {"Schwarzmarkt Briefkasten",            -1,   1,   0,   2,  -2},
    {"Versicherung Hanse Kundendaten",       4,   5,   5,   8,   3},
    {"Rüstungslabor Spandau",                9,  11,  10,  12,   8},
    {"Fernsehsender Kanal Grün",             3,   4,   3,   5,   2},
    {"Wetterdienst Außenstelle",             1,   1,   1,   1,   0},
    {"Hafenbehörde Bremerhaven",             5,   6,   5,   4,   4},
    {"Gefängnis Moabit Verwaltung",          6,   7,   9,   5,   5},
    {"Bankhaus Löwenstein",                  8,  10,   9,  11,   7},
    {"Universitätsbibliothek",               2,   3,   2,   9,   1},
    {"Kraftwerk Grevenbröich Netz",          7,   8,  10,   6,   6},
    {"Kasino Goldener Hirsch",               4,   6,   4,   7,   3},
    {"Müller & Söhne Spedition",             2,   3,   2,   4,   1},
    {"Geheimdienst Außenposten",           -128, 12,  11,  13,   9},
    {"Krankenhaus St. Jörg",                 3,   4,   5,   6,   2},
    {"Autobahn Mautbrücken",                 4,   5,   6,   3,   3},
    {"Zentralrechner Oberhausen",          127, 127, 126, 120, 110},
};

// The value is narrowed to int8_t when it is copied into a host, so it has the same range of -128
// to 127 as the ratings.
struct DemoThreshold {
    const char* name;
    int value;
};

// A pool that every host takes a different slice of; 0 and 127 mark slots
// that the sheet leaves out.
constexpr DemoThreshold DemoThresholds[] = {
    {"Passiver Alarm",              3},
    {"Aktiver Alarm",               6},
    {"Abschaltung",                 9},
    {"(frei)",                      0},
    {"Spurensuche",                 5},
    {"Gegenmaßnahme Schwarzes Eis", 8},
    {"(unbenutzt)",               127},
    {"Datenlöschung",               11},
    {"Sicherheitsteam",             -2},
    {"Wartungsfenster",             -1},
    {"",                            4},
    {"Notfallprotokoll Ölwerk",     -128},
};
// clang-format on

constexpr int DemoThresholdCount = sizeof DemoThresholds / sizeof DemoThresholds[0];

// `number` is the host's place in DemoHosts, counted from 0. It decides both how many threshold
// slots are filled and where in DemoThresholds the slice starts, so the same table gives the same
// records on each run.
HostRecord MakeDemoHost(const DemoHost& demo, int number) {
    HostRecord host;
    host.name = Cp437Text(demo.name);
    // The casts narrow without a check: 127 and -128, both present in the table, fit exactly,
    // while 128 would turn into -128.
    host.security = static_cast<int8_t>(demo.security);
    host.access = static_cast<int8_t>(demo.access);
    host.control = static_cast<int8_t>(demo.control);
    host.files = static_cast<int8_t>(demo.files);
    host.index = static_cast<int8_t>(demo.index);
    // Between 3 and 9 slots used; the rest stay 0 with no name.
    int used = 3 + number % 7;
    // The slice wraps round the end of the pool. Host 23 fills 3 + 23 % 7 = 5 slots and starts at
    // entry 23 % 12 = 11, so it gets "Notfallprotokoll Ölwerk" and then entries 0 to 3. At most 9
    // slots are taken from 12 entries, so no host receives the same entry twice.
    for (int i = 0; i < used; ++i) {
        const DemoThreshold& threshold = DemoThresholds[(number + i) % DemoThresholdCount];
        host.thresholdNames[i] = Cp437Text(threshold.name);
        host.thresholds[i] = static_cast<int8_t>(threshold.value);
    }
    return host;
}

struct DemoValue {
    const char* name;
    int value;
};

struct DemoDeck {
    const char* type;
    int mpcp, bod, evasion, masking, sensor;
    // A shorter list leaves its remaining entries zeroed, and the null name of the first of them
    // marks the end. A full list of 10 has no such mark and is ended by the loop bound in
    // MakeDemoDeck.
    DemoValue values[10];
};

// clang-format off
const DemoDeck DemoDecks[] = {
    {"Sternwerk Kolibri", 4, 2, 2, 3, 2, {
        {"Computerfertigkeit des Deckers", 5}, {"Speicher", 60}, {"Ansprechzeit", 1},
        {"x", 0}, {"Härtung", 2}, {"Aktiver Speicher", 30}, {"x", 0}}},
    {"Nachtfalke MK II", 6, 4, 3, 4, 3, {
        {"Speicher", 120}, {"Ein-/Ausgabe", 20}, {"Reaktionsverstärker", 2},
        {"Computerfertigkeit des Deckers", 6}, {"Härtung", 4}, {"X", 1}}},
    {"Eisbrecher 7", 8, 6, 5, 6, 5, {
        {"Speicher", 127}, {"Ladegeschwindigkeit", 100}, {"Härtung", 6},
        {"Aktiver Speicher", 90}, {"Ansprechzeit", 3}, {"x", 0}, {"Kühlung", -1}}},
    {"Grauwolf Taschendeck", 3, 1, 1, 1, 1, {
        {"Speicher", 20}, {"Akku", -5}, {"x", 0}, {"x", 0}}},
    {"Schrottplatz-Eigenbau", 2, -1, 0, -2, 1, {
        {"Speicher", 10}, {"Lötstellen gebrochen", -3}, {"Gehäuse fehlt", -128},
        {"Computerfertigkeit des Deckers", 1}}},
};
// clang-format on

DeckRecord MakeDemoDeck(const DemoDeck& demo) {
    DeckRecord deck;
    deck.type = Cp437Text(demo.type);
    deck.mpcp = static_cast<int8_t>(demo.mpcp);
    deck.bod = static_cast<int8_t>(demo.bod);
    deck.evasion = static_cast<int8_t>(demo.evasion);
    deck.masking = static_cast<int8_t>(demo.masking);
    deck.sensor = static_cast<int8_t>(demo.sensor);
    // Slots behind the listed ones are unused: named "x", as such files have them.
    for (int i = 0; i < DeckValueCount; ++i) deck.valueNames[i] = MakeText("x");
    // This runs after the "x" fill because it overwrites the leading slots; in the other order the
    // fill would wipe out the listed names. "Grauwolf Taschendeck" lists 4 values, so slots 0 to 3
    // come from the table, the null name at index 4 ends the loop and the later slots keep "x".
    // The null test also has to come before the name is converted.
    for (int i = 0; i < 10 && demo.values[i].name != nullptr; ++i) {
        deck.valueNames[i] = Cp437Text(demo.values[i].name);
        deck.values[i] = static_cast<int8_t>(demo.values[i].value);
    }
    return deck;
}

struct DemoDecker {
    const char* name;
    int computerSkill;
};

// clang-format off
constexpr DemoDecker DemoDeckers[] = {
    {"Nachtschatten",          7},
    {"Kröte",                  4},
    {"Silberfuß",              6},
    {"Zahnrad",                3},
    {"Mädchen ohne Namen",     9},
    {"Anfänger Bernd",        -1},
    {"Der Schöne Klaus",       0},
};
// clang-format on

ZvkContents MakeDemoContents() {
    ZvkContents contents;
    int number = 0;
    // Table order becomes file order, and the number also picks the thresholds, so a host inserted
    // in the middle changes the thresholds of those behind it. The Wine tests count 24 hosts and
    // expect "Stadtwerke Leitstelle Düsseldorf" second.
    for (const DemoHost& host : DemoHosts) contents.hosts.push_back(MakeDemoHost(host, number++));
    for (const DemoDeck& deck : DemoDecks) contents.decks.push_back(MakeDemoDeck(deck));
    for (const DemoDecker& demo : DemoDeckers) {
        DeckerRecord decker;
        decker.name = Cp437Text(demo.name);
        decker.computerSkill = static_cast<int8_t>(demo.computerSkill);
        contents.deckers.push_back(decker);
    }
    return contents;
}

constexpr const char* UsageLine = "Usage: make-demo-data [--] FOLDER\n";
constexpr const char* HelpText =
    "Writes FOLDER/zvk (FOLDER made when missing) with demo Hosts.zvk, Decks.zvk\n"
    "and Decker.zvk for ornivad. -- lets FOLDER begin with a dash.\n"
    "\n"
    "  -h, --help    show this help and exit\n";

// Status 2 with the problem and the usage line on standard error.
int RefuseCommandLine(const std::string& problem) {
    // UsageLine brings its own newline, so the format ends without one.
    std::fprintf(stderr, "make-demo-data: %s\n%s", problem.c_str(), UsageLine);
    return 2;
}

// The option getopt_long refused, as typed: a short one is optopt, a long
// one the argument just passed.
std::string RefusedOption(char** argv) {
    // This relies on main setting optopt to 0 before each getopt_long call. An unknown long option
    // leaves it 0, and "--foo=bar" is then reported as "--foo". For a short option in a cluster
    // such as "-xh", optind may not have moved on yet, so the character has to come from optopt.
    if (optopt != 0) return std::string("-") + static_cast<char>(optopt);
    std::string word = argv[optind - 1];
    return word.substr(0, word.find('='));
}

}  // namespace

int main(int argc, char** argv) {
    const option options[] = {{"help", no_argument, nullptr, 'h'}, {nullptr, 0, nullptr, 0}};
    // Silences getopt_long's own messages, so a refusal prints only the text from
    // RefuseCommandLine.
    opterr = 0;
    for (;;) {
        optopt = 0;
        // The leading "+" stops parsing at the first operand, so in "demo --help" the second word
        // counts as another operand and is refused.
        int code = getopt_long(argc, argv, "+h", options, nullptr);
        if (code == -1) break;
        if (code == 'h') {
            std::fputs(UsageLine, stdout);
            std::fputs(HelpText, stdout);
            // Output is buffered, so a failed write, for instance to a full disk, may only show at
            // the flush; it then gives status 1.
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
        // A plain -h or --help has already returned above. With "--help=x" getopt_long reports an
        // error and puts the option's value 'h' in optopt, which RefusedOption would wrongly name
        // as an unknown "-h".
        if (optopt == 'h') return RefuseCommandLine("option '--help' takes no argument");
        return RefuseCommandLine("unknown option '" + RefusedOption(argv) + "'");
    }
    // optind now points at the first operand, past any "--", so the difference is the number of
    // operands.
    if (argc - optind != 1) return RefuseCommandLine(argc == optind ? "no FOLDER given" : "one FOLDER only");
    std::string folder = argv[optind];
    // A failed write ends with status 1, which keeps it apart from the 2 of a refused command
    // line.
    if (!WriteZvkFolder(folder, MakeDemoContents())) {
        std::fprintf(stderr, "make-demo-data: cannot write %s/zvk\n", folder.c_str());
        return 1;
    }
    std::printf("demo data written to %s/zvk; start ornivad in %s\n", folder.c_str(), folder.c_str());
    return 0;
}
