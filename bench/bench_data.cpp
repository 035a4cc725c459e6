// Writing the benchmark's record files. Long files are written a record at
// a time, so that writing them costs the bench no more memory than one
// record, and only for their first 16 MiB: the rest is left a sparse hole.
// The names written are numbered so that every line differs.
#include "bench/bench_data.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "zvk_writer/zvk_writer.h"

namespace {

// Builds the temporary tree that the benchmark lists: a demo folder filled by running a separate
// program, and one folder for each listing case with a numbered record file in it. WriteBenchData
// makes the root first, then the demo, then the cases, and stops at the first failure. A case is
// appended to BenchData only once its file has its full length. RemoveBenchData takes down
// whatever stands under the root, so it is to be called after a failed write as well.
RecordBytes DeckerNumbered(int number) {
    DeckerRecord decker;
    decker.name = MakeText(NumberedName(ListedFile::Deckers, number));
    decker.computerSkill = static_cast<int8_t>(number % 12);
    return EncodeDeckerRecord(decker);
}

RecordBytes HostNumbered(int number) {
    HostRecord host;
    host.name = MakeText(NumberedName(ListedFile::Hosts, number));
    host.security = static_cast<int8_t>(number % 10);
    return EncodeHostRecord(host);
}

// Written out up to this many bytes of records; the rest is a hole.
constexpr uint64_t WrittenBytes = 16 * 1024 * 1024;

bool WriteNumberedFile(const std::string& path, ListedFile file, int records) {
    const uint64_t recordSize = file == ListedFile::Deckers ? DeckerRecordSize : HostRecordSize;
    // Only whole records are written: with records of 100 bytes, say, 16777216 / 100 gives 167772
    // of them. A shorter file is written in full.
    const int written = static_cast<int>(std::min<uint64_t>(records, WrittenBytes / recordSize));
    {
        // The stream is closed at the end of this block, so its buffered bytes are in the file
        // before truncate sets the length.
        std::ofstream out(path, std::ios::binary);
        for (int number = 1; number <= written && out; ++number) {
            RecordBytes bytes = file == ListedFile::Deckers ? DeckerNumbered(number) : HostNumbered(number);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        if (!out) return false;
    }
    // Lengthens the file to its full size, the added part reading as zeros; a file written in full
    // keeps its length. recordSize is 64 bits wide, so the product is not cut to an int.
    return truncate(path.c_str(), static_cast<off_t>(records * recordSize)) == 0;
}

bool AddListingCase(BenchData& data, ListedFile file, int records, bool search) {
    ListingCase listing{file, records,
                        data.root + (file == ListedFile::Deckers ? "/deckers-" : "/hosts-") + std::to_string(records),
                        search};
    std::error_code error;
    std::filesystem::create_directories(listing.folder + "/zvk", error);
    std::string path = listing.folder + (file == ListedFile::Deckers ? "/zvk/Decker.zvk" : "/zvk/Hosts.zvk");
    if (error || !WriteNumberedFile(path, file, records)) {
        std::fprintf(stderr, "bench: cannot write %s\n", path.c_str());
        return false;
    }
    data.listings.push_back(listing);
    return true;
}

bool RunMakeDemoData(const std::string& program, const std::string& folder) {
    pid_t pid = fork();
    if (pid == 0) {
        // Its note of where the data went would only clutter the table.
        freopen("/dev/null", "w", stdout);
        execl(program.c_str(), program.c_str(), folder.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves alone the stdio buffers copied from the
        // parent, and the status 127 makes the parent report the failure.
        _exit(127);
    }
    int status = 0;
    // pid is tested first, since waitpid on -1 would wait for any child.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench: %s %s failed\n", program.c_str(), folder.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string WithThousands(long value) {
    std::string digits = std::to_string(value);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits is still to come, but not right
        // after a minus sign: "-100000" has six digits left after the sign and becomes "-100,000",
        // not "-,100,000".
        if (i > 0 && (digits.size() - i) % 3 == 0 && digits[i - 1] != '-') grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string NumberedName(ListedFile file, int number) {
    return (file == ListedFile::Deckers ? "Decker Nr. " : "Host Nr. ") + std::to_string(number);
}

std::string ListingLabel(const ListingCase& listing) {
    return WithThousands(listing.records) + (listing.file == ListedFile::Deckers ? " deckers" : " hosts");
}

bool WriteBenchData(BenchData& data, const std::string& makeDemoData, const std::vector<int>& deckerCounts,
                    const std::vector<int>& hostCounts, int searchedDeckers) {
    char pattern[] = "/tmp/ornivad-bench-data-XXXXXX";
    const char* root = mkdtemp(pattern);
    if (root == nullptr) {
        std::perror("bench: mkdtemp");
        return false;
    }
    data.root = root;
    data.demoFolder = data.root + "/demo";
    if (!RunMakeDemoData(makeDemoData, data.demoFolder)) return false;
    for (int records : deckerCounts) {
        if (!AddListingCase(data, ListedFile::Deckers, records, records == searchedDeckers)) return false;
    }
    for (int records : hostCounts) {
        if (!AddListingCase(data, ListedFile::Hosts, records, false)) return false;
    }
    return true;
}

void RemoveBenchData(const BenchData& data) {
    // An empty root means that no folder was made, so there is nothing to remove.
    if (data.root.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(data.root, ignored);
}
