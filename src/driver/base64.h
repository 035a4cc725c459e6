// Base64 with the standard alphabet and "=" padding (RFC 4648, section 4),
// for the whole record bytes that --json --raw writes and --pack reads back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Appends the `count` bytes at `bytes` in base64 to `out`.
void AppendBase64(std::string& out, const uint8_t* bytes, size_t count);

// The bytes of `text`, or false when it is not base64: a character outside
// the alphabet, a length that is not a multiple of four, padding anywhere
// but at the end, or padding bits that are not zero (so every byte string
// has exactly one form).
bool DecodeBase64(std::string_view text, std::vector<uint8_t>& bytes);
