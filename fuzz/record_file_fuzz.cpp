// Fuzz target: a whole viewer visit over arbitrary file bytes. The input's
// first byte picks the file (hosts, decks, deckers), its second how far the
// highlight moves down before Enter; the rest is the file. The record
// decoders and the sheets also run on every whole record, each from a heap
// copy of exactly its size so that any read past a record is caught. The
// other targets are input_decoder_fuzz.cpp and console_fuzz.cpp.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/scripted_terminal.h"
#include "platform/model/console.h"
#include "platform/model/mouse.h"
#include "platform/run/mouse_events.h"
#include "platform/run/runtime.h"
#include "records/record_formats.h"
#include "records/run_state.h"
#include "records/viewers.h"

namespace {

struct FuzzedFile {
    const char* name;
    RecordLayout layout;
    void (*show)();  // the viewer behind the main menu's entry
    uint8_t* buffer;
};

const FuzzedFile FuzzedFiles[] = {
    {"Hosts.zvk", HostLayout.record, ShowHosts, HostRecordBuffer},
    {"Decks.zvk", DeckLayout.record, ShowDecks, DeckRecordBuffer},
    {"Decker.zvk", DeckerLayout.record, ShowDecker, DeckerRecordBuffer},
};

std::string WorkFolder;

void RemoveWorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(WorkFolder, ignored);
}

// A fault the sanitizers cannot see: stop as they do, with the input saved.
void Fail(const char* what) {
    std::fprintf(stderr, "record_file_fuzz: %s\n", what);
    std::abort();
}

void WriteWholeFile(const std::string& path, const uint8_t* bytes, size_t count) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot write the record file");
    while (count > 0) {
        ssize_t n = write(fd, bytes, count);
        if (n <= 0) Fail("cannot write the record file");
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    close(fd);
}

void ExpectCursorOnScreen() {
    if (Console.cursorColumn < 1 || Console.cursorColumn > ScreenColumns || Console.cursorRow < 1 ||
        Console.cursorRow > ScreenRows)
        Fail("cursor off the screen");
}

// Decodes every whole record and writes its sheet on the model.
void DecodeEveryRecord(const FuzzedFile& file, const uint8_t* data, size_t size) {
    std::vector<uint8_t> record(file.layout.size);
    for (size_t start = 0; start + file.layout.size <= size; start += file.layout.size) {
        std::memcpy(record.data(), data + start, file.layout.size);
        Text name = DecodeRecordName(record.data(), file.layout);
        if (file.layout.size == HostRecordSize) {
            HostRecord host = DecodeHostRecord(record.data());
            if (!TextsEqual(name, host.name)) Fail("listed host name differs from the sheet's");
            WriteHostSheet(host);
        } else if (file.layout.size == DeckRecordSize) {
            DeckRecord deck = DecodeDeckRecord(record.data());
            if (!TextsEqual(name, deck.type)) Fail("listed deck type differs from the sheet's");
            WriteDeckSheet(deck);
        } else {
            DeckerRecord decker = DecodeDeckerRecord(record.data());
            if (!TextsEqual(name, decker.name)) Fail("listed decker name differs from the sheet's");
            WriteDeckerSheet(decker);
        }
        ExpectCursorOnScreen();
    }
}

// The highlight moves down `downs` times, Enter chooses, a key ends the sheet.
// Each key comes on its own, after the list's pause, so none is dropped from
// the keyboard buffer.
void ScriptVisit(int downs) {
    for (int i = 0; i < downs; ++i) ScriptBytes(150, "\x1b[B");
    ScriptBytes(150, "\r");
    ScriptBytes(300, "x");
}

// A run-time stop leaves the record file open, as the program's end would
// close it; here the next input runs in the same process, so the descriptor
// the visit opened is closed after it.
struct LeftOpen {
    int descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC);
    LeftOpen() { close(descriptor); }
    ~LeftOpen() {
        if (fcntl(descriptor, F_GETFD) != -1) close(descriptor);
    }
};

// Runs the viewer; a visit that ends the program may only be a short read,
// the one failure a regular file can give.
void VisitFile(const FuzzedFile& file, int downs, const uint8_t* data, size_t size) {
    LeftOpen leftOpen;
    ResetScriptedTerminal();
    StartRunTime();
    StartMouseEventLayer();
    ScriptVisit(downs);
    size_t count = size / file.layout.size;
    bool partial = size % file.layout.size != 0;
    try {
        file.show();
    } catch (const ProgramEnded& ended) {
        if (ended.status != 100 || !partial) Fail("the visit ended with an unexpected status");
        return;
    } catch (const ScriptExhausted&) {
        Fail("the visit waited for more input than a choice and a key");
    }
    if (partial) Fail("a file with a part record was listed");
    ExpectCursorOnScreen();
    if (count == 0) return;
    // Down wraps from the last name to the first, in the short and the long list.
    size_t chosen = static_cast<size_t>(downs) % count;
    if (std::memcmp(file.buffer, data + chosen * file.layout.size, file.layout.size) != 0)
        Fail("the sheet's record is not the chosen one");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/ornivad-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) Fail("cannot make a work folder");
    WorkFolder = pattern;
    std::filesystem::create_directory(WorkFolder + "/zvk");
    if (chdir(WorkFolder.c_str()) != 0) Fail("cannot enter the work folder");
    std::atexit(RemoveWorkFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const FuzzedFile& file = FuzzedFiles[data[0] % 3];
    int downs = data[1] % 32;
    data += 2;
    size -= 2;
    WriteWholeFile(std::string("zvk/") + file.name, data, size);
    for (const FuzzedFile& other : FuzzedFiles) {
        if (&other != &file) unlink((std::string("zvk/") + other.name).c_str());
    }
    ResetScriptedTerminal();
    DecodeEveryRecord(file, data, size);
    VisitFile(file, downs, data, size);
    return 0;
}
