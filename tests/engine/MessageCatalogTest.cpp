/*
 * Tests loading compiled gettext catalogues from memory and looking up translations in them. A
 * helper assembles the bytes of such a file from pairs of original and translation, so that the
 * tests can choose the byte order and then damage single fields. The damaged versions must be
 * refused and must leave the catalogue empty.
 */
#include "engine/MessageCatalog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// A .mo file of the given entries (sorted, as msgfmt writes them), in either byte order.
std::vector<std::uint8_t> Mo(const std::vector<std::pair<std::string, std::string>>& entries,
                             bool bigEndian = false) {
    std::vector<std::uint8_t> out;
    // Writes four bytes, starting with the highest for big endian (shift 24) and with the lowest
    // otherwise (shift 0).
    auto word = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(value >> (bigEndian ? 24 - 8 * i : 8 * i)));
    };
    const std::uint32_t count = static_cast<std::uint32_t>(entries.size());
    // The header is seven words, 28 bytes, and each table takes 8 bytes per entry. With one entry
    // the originals start at 28, the translations at 36 and the strings at 44.
    const std::uint32_t originals = 28, translations = originals + 8 * count;
    std::uint32_t strings = translations + 8 * count;
    word(0x950412de), word(0), word(count), word(originals), word(translations), word(0), word(0);
    std::string blob;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> places[2];
    for (int side = 0; side < 2; ++side)
        for (const auto& entry : entries) {
            const std::string& text = side ? entry.second : entry.first;
            // The stored length leaves out the terminating zero that is appended to the text,
            // while the next offset has to count it.
            places[side].push_back(
                {static_cast<std::uint32_t>(text.size()), strings + static_cast<std::uint32_t>(blob.size())});
            blob += text + '\0';
        }
    for (int side = 0; side < 2; ++side)
        for (auto [length, offset] : places[side])
            word(length), word(offset);
    out.insert(out.end(), blob.begin(), blob.end());
    return out;
}

TEST(MessageCatalog, FindsTheTranslationsInEitherByteOrder) {
    for (bool bigEndian : {false, true}) {
        engine::MessageCatalog catalog;
        ASSERT_TRUE(catalog.Load(Mo({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                     {"Next level", "Nächstes Level"},
                                     {"Options", "Optionen"},
                                     {"Untranslated", ""}},
                                    bigEndian)));
        ASSERT_NE(catalog.Find("Next level"), nullptr);
        EXPECT_EQ(*catalog.Find("Next level"), "Nächstes Level");
        EXPECT_EQ(*catalog.Find("Options"), "Optionen");
        // Neither the header nor an empty translation is one.
        EXPECT_EQ(catalog.Find(""), nullptr);
        EXPECT_EQ(catalog.Find("Untranslated"), nullptr);
        EXPECT_EQ(catalog.Find("Done"), nullptr);
        // Four entries go in, but the header and the untranslated one are not counted.
        EXPECT_EQ(catalog.Size(), 2u);
    }
}

TEST(MessageCatalog, RefusesWhatIsNoCatalogueAndKeepsNothingOfIt) {
    const std::vector<std::uint8_t> good = Mo({{"Done", "Fertig"}});
    std::vector<std::uint8_t> wrongMagic = good;
    wrongMagic[0] ^= 1;
    // The file ends with "Fertig" and its zero, 7 bytes, so cutting 4 leaves a translation that
    // reaches past the end.
    std::vector<std::uint8_t> cut(good.begin(), good.end() - 4);
    std::vector<std::uint8_t> hugeCount = good;
    // Bytes 8 to 11 hold the number of entries.
    hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = 0xff;
    std::vector<std::uint8_t> offsetPastEnd = good;
    // This is the low byte of the first original's offset, which goes from 44 to 240 in a file of
    // 56 bytes.
    offsetPastEnd[28 + 4] = 0xf0;
    // 27 bytes is one short of a full header.
    for (const auto& bytes : {std::vector<std::uint8_t>(), std::vector<std::uint8_t>(27, 0), wrongMagic, cut,
                              hugeCount, offsetPastEnd}) {
        engine::MessageCatalog catalog;
        // A good catalogue is loaded first, so the checks below also show that a failed load
        // discards the earlier entries.
        ASSERT_TRUE(catalog.Load(good));
        EXPECT_FALSE(catalog.Load(bytes));
        EXPECT_EQ(catalog.Size(), 0u);
        EXPECT_EQ(catalog.Find("Done"), nullptr);
    }
}

} // namespace
