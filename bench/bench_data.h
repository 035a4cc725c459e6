// The data the benchmark runs on, written once into a temporary folder: the
// demo folder (by make-demo-data) and one folder for each listing case with
// a single record file of the given length (by our zvk writer). The runs
// over them are ornivad_scenarios.h.
#pragma once

#include <string>
#include <vector>

// One file to list: which viewer lists it and how many records it holds.
enum class ListedFile { Deckers, Hosts };

struct ListingCase {
    ListedFile file = ListedFile::Deckers;
    int records = 0;
    std::string folder;   // holds zvk/ with the one file
    bool search = false;  // also time a search through the whole list
};

struct BenchData {
    std::string root;        // removed with everything in it by RemoveBenchData
    std::string demoFolder;  // holds the demo zvk/
    std::vector<ListingCase> listings;
};

// The name of record `number` (1-based) in a listing case's file, e.g.
// "Decker Nr. 7"; every name differs.
std::string NumberedName(ListedFile file, int number);

// The figure's name of a listing case, e.g. "100,000 deckers".
std::string ListingLabel(const ListingCase& listing);

// Writes the demo folder with `makeDemoData` and a folder for each of
// `deckerCounts` and `hostCounts`; the decker case of `searchedDeckers`
// records is also searched. A file is written out for its first 16 MiB of
// records; beyond that it is a sparse hole of zero bytes (records with
// empty names), so that 10^8 records cost no disk. False (with a message on
// standard error) when any of it fails.
bool WriteBenchData(BenchData& data, const std::string& makeDemoData, const std::vector<int>& deckerCounts,
                    const std::vector<int>& hostCounts, int searchedDeckers);

void RemoveBenchData(const BenchData& data);

// `value` with a comma between each group of three digits: 100000 -> "100,000".
std::string WithThousands(long value);
