// UTF-8 and UTF-16 turned into each other with the system's own converters.
#include "platform/host/windows/wide_text.h"

#include <windows.h>

std::wstring WideFromUtf8(std::string_view text) {
    // The converter treats a length of 0 as an error, so empty text returns early.
    if (text.empty()) return {};
    int length = static_cast<int>(text.size());
    // Without an output buffer the call only counts UTF-16 units; the explicit length means no
    // terminator is needed or counted.
    int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring result(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, result.data(), wide);
    return result;
}

std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty()) return {};
    int length = static_cast<int>(text.size());
    // Sized by a first call as well: the single unit U+20AC gives 3 bytes.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, result.data(), bytes, nullptr, nullptr);
    return result;
}
