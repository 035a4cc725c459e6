// The number layout of the sheets and the writing of a sheet's rows on the
// console. The rows themselves come from the viewers (viewers.h).
#include "records/sheet_rows.h"

#include "platform/model/console.h"

std::string NumberText(int value, int width) {
    std::string digits = std::to_string(value);
    int length = static_cast<int>(digits.size());
    if (width <= length) return digits;
    return std::string(static_cast<size_t>(width - length), ' ') + digits;
}

void WriteSheetRows(const SheetRows& rows) {
    for (const std::string& row : rows) {
        WriteText(row);
        EndLine();
    }
}
