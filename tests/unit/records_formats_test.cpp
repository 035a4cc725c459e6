// Decoding the three record layouts from hand-made bytes: every field at its
// offset, numbers as signed bytes, texts cut to their fields, the ignored
// host bytes, and agreement with our writer's encoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/record_formats.h"
#include "zvk_writer/zvk_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Puts a length byte and `text` at `offset`.
void PutField(Bytes& bytes, int offset, int lengthByte, const std::string& text) {
    // The length byte is passed apart from `text`, so a test can make the two disagree. Nothing
    // here checks bounds: `offset` + 1 + the text's size must stay within `bytes`.
    bytes[offset] = static_cast<uint8_t>(lengthByte);
    for (size_t i = 0; i < text.size(); ++i) bytes[offset + 1 + i] = static_cast<uint8_t>(text[i]);
}

std::string View(const Text& t) { return std::string(TextView(t)); }

// Every field of a host record filled with something of its own, and every
// gap between them with 0xEE.
Bytes HandMadeHostBytes() {
    // As a signed byte 0xEE is -18, a value no host field below is expected to have, so a number
    // read from a gap shows.
    Bytes bytes(HostRecordSize, 0xEE);
    PutField(bytes, 0, 134, std::string(134, 'N'));
    const uint8_t ratings[] = {0x80, 0xFF, 0x7F, 0x00, 0x01};  // security .. index
    for (int i = 0; i < 5; ++i) bytes[135 + i] = ratings[i];
    // Name 29 starts at 155 + 256 * 29 = 7579 and its field ends at 7834, right before the first
    // threshold at 7835. The letters start over after z, so name 28 is "c".
    for (int i = 0; i < 30; ++i) {
        PutField(bytes, 155 + 256 * i, 1, std::string(1, static_cast<char>('a' + i % 26)));
        bytes[7835 + i] = static_cast<uint8_t>(200 + i);
    }
    return bytes;
}

TEST(RecordFormatsTest, HostFieldsDecodeFromTheirOffsets) {
    Bytes bytes = HandMadeHostBytes();
    // Fills the field to its last byte, 7834, so a decoder that is off by one at the end of the
    // names meets a threshold byte.
    PutField(bytes, 155 + 256 * 29, 255, std::string(255, 'T'));  // last name, full capacity
    HostRecord host = DecodeHostRecord(bytes.data());
    EXPECT_EQ(View(host.name), std::string(134, 'N'));
    EXPECT_EQ(host.security, -128);
    EXPECT_EQ(host.access, -1);
    EXPECT_EQ(host.control, 127);
    EXPECT_EQ(host.files, 0);
    EXPECT_EQ(host.index, 1);
    EXPECT_EQ(View(host.thresholdNames[0]), "a");
    EXPECT_EQ(View(host.thresholdNames[28]), "c");
    EXPECT_EQ(View(host.thresholdNames[29]), std::string(255, 'T'));
    // Stored bytes above 127 come back less 256: 200 as -56 and 229 as -27.
    EXPECT_EQ(host.thresholds[0], 200 - 256);
    EXPECT_EQ(host.thresholds[29], 229 - 256);
}

TEST(RecordFormatsTest, HostBytes140To154ChangeNothing) {
    Bytes plain = HandMadeHostBytes();
    Bytes noisy = plain;
    // The new values run from 0x8C to 0x9A, so each of the 15 bytes really differs from the 0xEE
    // in `plain`.
    for (int i = 140; i <= 154; ++i) noisy[i] = static_cast<uint8_t>(i);
    // Encoding both decoded records again compares all their encoded fields at once.
    EXPECT_EQ(EncodeHostRecord(DecodeHostRecord(plain.data())), EncodeHostRecord(DecodeHostRecord(noisy.data())));
}

TEST(RecordFormatsTest, DeckFieldsDecodeFromTheirOffsets) {
    Bytes bytes(DeckRecordSize, 0xEE);
    PutField(bytes, 0, 127, std::string(127, 'D'));
    const uint8_t ratings[] = {0x05, 0x80, 0xFE, 0x7F, 0x00};  // MPCP .. sensor
    for (int i = 0; i < 5; ++i) bytes[128 + i] = ratings[i];
    for (int i = 0; i < 30; ++i) {
        // The product passes 255 at the end and the cast keeps the low byte: 15 * 9 = 135 reads as
        // -121, 29 * 9 = 261 is stored as 5.
        bytes[133 + i] = static_cast<uint8_t>(i * 9);
        PutField(bytes, 163 + 128 * i, 2, "v" + std::string(1, static_cast<char>('A' + i)));
    }
    PutField(bytes, 3875, 127, std::string(127, 'Z'));  // value name 30 ends at byte 4002
    DeckRecord deck = DecodeDeckRecord(bytes.data());
    EXPECT_EQ(View(deck.type), std::string(127, 'D'));
    EXPECT_EQ(deck.mpcp, 5);
    EXPECT_EQ(deck.bod, -128);
    EXPECT_EQ(deck.evasion, -2);
    EXPECT_EQ(deck.masking, 127);
    EXPECT_EQ(deck.sensor, 0);
    EXPECT_EQ(deck.values[0], 0);
    EXPECT_EQ(deck.values[15], static_cast<int8_t>(135));
    EXPECT_EQ(deck.values[29], static_cast<int8_t>(29 * 9));
    EXPECT_EQ(View(deck.valueNames[0]), "vA");
    EXPECT_EQ(View(deck.valueNames[28]), "v]");
    EXPECT_EQ(View(deck.valueNames[29]), std::string(127, 'Z'));
}

TEST(RecordFormatsTest, DeckerFieldsDecodeFromTheirOffsets) {
    Bytes bytes(DeckerRecordSize, 0xEE);
    PutField(bytes, 0, 127, std::string(127, 'K'));
    // The skill follows directly on the 128-byte name field, so a name read one character too long
    // would take in this byte.
    bytes[128] = 0x80;
    DeckerRecord decker = DecodeDeckerRecord(bytes.data());
    EXPECT_EQ(View(decker.name), std::string(127, 'K'));
    EXPECT_EQ(decker.computerSkill, -128);
}

TEST(RecordFormatsTest, TextFieldsKeepToTheirFields) {
    struct Case {
        const char* name;
        // The width counts the length byte too, so a field holds at most width - 1 characters:
        // length 200 in a width of 135 gives 134.
        int width;
        int lengthByte;
        size_t expectedLength;
    } cases[] = {
        {"length 0 ignores the rest of the field", 128, 0, 0}, {"full capacity of 127", 128, 127, 127},
        {"one over capacity is cut", 128, 128, 127},           {"255 in a field of 128 is cut", 128, 255, 127},
        {"host name over 134 is cut", 135, 200, 134},          {"255 in a field of 256 is whole", 256, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes(c.width + 1, 'x');
        bytes[0] = static_cast<uint8_t>(c.lengthByte);
        // A decoder that allowed 128 characters in a width of 128 would end its text with this
        // mark instead of an x.
        bytes[c.width] = '!';  // the first byte of the next field
        Text text = DecodeTextField(bytes.data(), c.width);
        EXPECT_EQ(View(text), std::string(c.expectedLength, 'x'));
    }
}

TEST(RecordFormatsTest, LeadingNameUsesTheFieldOfEachLayout) {
    struct Case {
        const char* name;
        RecordLayout layout;
        size_t expectedLength;
    } cases[] = {
        {"host name", HostLayout.record, 134},
        {"deck type", DeckLayout.record, 127},
        {"decker name", DeckerLayout.record, 127},
        {"a name field smaller than its length byte allows", {10, 10}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A length byte of 255 claims bytes 1 to 255. The extra 300 keep these inside the vector
        // even for the 10-byte layout, so a missing cut shows as a wrong length, not as a read out
        // of bounds.
        Bytes bytes(c.layout.size + 300, 'n');
        bytes[0] = 255;
        EXPECT_EQ(DecodeRecordName(bytes.data(), c.layout).length, c.expectedLength);
    }
}

TEST(RecordFormatsTest, WriterAndDecodersAgree) {
    HostRecord host;
    host.name = MakeText("Konzernarchiv Nord");
    host.security = -3;
    host.index = 9;
    host.thresholdNames[4] = MakeText("Alarm");
    host.thresholds[4] = -128;
    RecordBytes hostBytes = EncodeHostRecord(host, 0xAB);
    // The decoder gets a bare pointer without a size, so the size has to be right before the bytes
    // are decoded.
    ASSERT_EQ(hostBytes.size(), HostRecordSize);
    // Both encodings need the same second argument, because bytes that the decoder ignores cannot
    // carry over through the record.
    EXPECT_EQ(EncodeHostRecord(DecodeHostRecord(hostBytes.data()), 0xAB), hostBytes);

    DeckRecord deck;
    deck.type = MakeText("Eisbrecher");
    deck.sensor = -1;
    // Index 29 is the last slot, so the round trip also covers the far end of both arrays.
    deck.valueNames[29] = MakeText("Speicher");
    deck.values[29] = 100;
    RecordBytes deckBytes = EncodeDeckRecord(deck, 0xCD);
    ASSERT_EQ(deckBytes.size(), DeckRecordSize);
    EXPECT_EQ(EncodeDeckRecord(DecodeDeckRecord(deckBytes.data()), 0xCD), deckBytes);

    RecordBytes deckerBytes = EncodeDeckerRecord(DeckerRecord{MakeText("Kr\x94te"), -7});
    ASSERT_EQ(deckerBytes.size(), DeckerRecordSize);
    // The ö is one byte, 0x94, which makes the name 5 bytes long. The skill -7 is stored as 256 -
    // 7 = 249, or 0xF9.
    EXPECT_EQ(deckerBytes[0], 5);
    EXPECT_EQ(deckerBytes[128], 0xF9);
}

TEST(RecordFormatsTest, WriterTurnsGermanLettersIntoCodePage437) {
    EXPECT_EQ(Cp437FromUtf8("ä ö ü Ä Ö Ü ß"), "\x84 \x94 \x81 \x8E \x99 \x9A \xE1");
    // A hex escape takes in every hex digit that follows it. The n after \xE1 ends it, but a
    // letter from a to f there would need the literal split.
    EXPECT_EQ(Cp437FromUtf8("Gegenmaßnahme"), "Gegenma\xE1nahme");
}

}  // namespace
