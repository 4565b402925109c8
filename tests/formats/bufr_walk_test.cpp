// The walk over the messages of a BUFR file: which markers are messages, and where the search
// goes on after a damaged one.

#include "viewer/formats/bufr_walk.h"

#include <gtest/gtest.h>

#include "tools/synth/bufr_writer.h"
#include "viewer/formats/bufr_bits.h"

using namespace tesmar::formats;
using namespace bufr_synth;

namespace {

// A well-formed 50-byte message of descriptor 3 10 009 with two subsets and six zero data bytes,
// in the chosen edition and with or without a local section.
Bytes sound(int edition = 3, bool section2 = false) {
    return message(
        {.edition = edition, .section2 = section2, .subsets = 2, .Y = 9, .data = Bytes(6, 0)});
}

Bytes withLength(Bytes m, std::size_t length) {
    // Bytes 4..6 hold the total length as three big-endian bytes; for example 5000 is written 0x00
    // 0x13 0x88.
    m[4] = static_cast<std::uint8_t>(length >> 16), m[5] = static_cast<std::uint8_t>(length >> 8),
    m[6] = static_cast<std::uint8_t>(length);
    return m;
}

}  // namespace

TEST(BufrWalk, FindsMessagesAndPassesOverDamagedOnes) {
    const Bytes junk(37, 'x');
    const Bytes tail = sound();
    const auto cut = Bytes(tail.begin(), tail.end() - 10);
    Bytes noSevens = sound();
    // The message now ends in "7776" instead of 7777.
    noSevens[noSevens.size() - 1] = '6';
    struct Case {
        const char* name;
        Bytes file;
        std::vector<std::string> errors;  // per marker found; "" for a sound message
    };
    // The sound message is 50 bytes. So the overrunning length is 80, which reaches into the next
    // message where no 7777 sits, and the cut message keeps its header's 50 with only 40 bytes
    // left. After a damaged message the walk still finds the next marker, while 600 'B' bytes
    // never form the marker and give no entry.
    const std::vector<Case> cases = {
        {"edition 3, then edition 4 with a local section, junk between",
         joined({sound(3), junk, sound(4, true)}),
         {"", ""}},
        {"length 0 does not stop the walk",
         joined({withLength(sound(), 0), sound()}),
         {"its length 0 is below its sections", ""}},
        {"length below the sections",
         joined({withLength(sound(), 20), sound()}),
         {"its length 20 is below its sections", ""}},
        {"length past the end of the file",
         withLength(sound(), 5000),
         {"its length 5000 runs past the file's end"}},
        {"a length overrunning the next message",
         joined({withLength(sound(), sound().size() + 30), sound()}),
         {"it does not end in 7777", ""}},
        {"the last message cut short",
         joined({sound(), cut}),
         {"", "its length 50 runs past the file's end"}},
        {"no end marker", noSevens, {"it does not end in 7777"}},
        {"edition 1 is not read", sound(1), {"edition 1 is not read"}},
        {"not BUFR at all", Bytes(600, 'B'), {}},
    };
    for (const auto& c : cases) {
        const auto walk = walkBufr(c.file);
        // There is one entry per marker found, whether or not it could be read.
        ASSERT_EQ(walk.messages.size(), c.errors.size()) << c.name;
        for (std::size_t k = 0; k < c.errors.size(); ++k)
            EXPECT_EQ(walk.messages[k].error, c.errors[k]) << c.name << " #" << k;
    }
}

TEST(BufrWalk, ReadsTheSectionsOfBothEditions) {
    for (const auto& [edition, section2] :
         std::vector<std::pair<int, bool>>{{3, false}, {3, true}, {4, false}, {4, true}}) {
        // 300 subsets needs more than one byte of the subset count, and the three data bytes 1, 2,
        // 3 make the data section's first byte recognisable.
        const auto m = message({.edition = edition,
                                .section2 = section2,
                                .subsets = 300,
                                .compressed = false,
                                .Y = 10,
                                .data = Bytes{1, 2, 3}});
        // A small message at the very end of the file, after filler: it is read too.
        const auto file = joined({Bytes(1000, 0), m});
        const auto walk = walkBufr(file);
        ASSERT_EQ(walk.messages.size(), 1u);
        const auto& w = walk.messages[0];
        EXPECT_TRUE(w.sound()) << w.error;
        // The offset is counted from the start of the file, past the 1000 filler bytes.
        EXPECT_EQ(w.offset, 1000);
        EXPECT_EQ(w.totalLength, static_cast<std::int64_t>(m.size()));
        EXPECT_EQ(w.edition, edition);
        EXPECT_EQ(w.hasSection2, section2);
        EXPECT_EQ(w.subsets, 300);
        EXPECT_FALSE(w.compressed);
        EXPECT_EQ(w.descriptor(), "3 10 010");
        ASSERT_EQ(w.dataLength, 3);
        // dataOffset is a file position, and the byte there is the first data byte, 1.
        EXPECT_EQ(file[static_cast<std::size_t>(w.dataOffset)], 1);
    }
}

TEST(BufrBits, ReadsAcrossBytesAndStopsAtTheEnd) {
    BitWriter w;
    w.put(5, 3), w.put(0x1abcd, 17), w.put(allOnes(33), 33), w.put(1, 11);
    // 3 + 17 + 33 + 11 bits make 64, eight whole bytes.
    const auto bytes = w.bytes();  // 64 bits
    BitReader r(bytes);
    EXPECT_EQ(r.read(3), 5u);
    EXPECT_EQ(r.read(17), 0x1abcdu);
    EXPECT_EQ(r.read(33), allOnes(33));
    // A zero-width read yields 0 and consumes nothing.
    EXPECT_EQ(r.read(0), 0u);
    EXPECT_EQ(r.bitsLeft(), 11u);
    EXPECT_FALSE(r.read(12));  // one bit too many: nothing, and nothing after
    EXPECT_TRUE(r.exhausted());
    EXPECT_FALSE(r.read(1));

    BitReader s(bytes);
    EXPECT_FALSE(s.skip(~std::uint64_t{0}));  // a huge count does not wrap around
    // The failed skip leaves no bits at all rather than the 64 it started with.
    EXPECT_EQ(s.bitsLeft(), 0u);
}
