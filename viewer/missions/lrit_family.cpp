/*
 * Holds the table of segment families and identifies file names against it. identifyByName takes
 * the first family whose match string occurs, reads the slot and channel at fixed places counted
 * from the end, and sets the channel's header and visibility. identifyLritSegment then checks the
 * segment number, and checks that the names lritSiblingName makes for segments 1 and N identify to
 * the same family, slot and header. fromEnd supplies the shared 1-based from-the-end counting.
 */
#include "viewer/missions/lrit_family.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace tesmar::missions {

namespace {

using F = LritFamilyId;
using S = SampleKind;
using R = SiblingRule;
using M = CoastMask;

// Name order matters: a GOES name relayed by MSG also holds "_-MSG", and "MET7________-00_"
// must be tried before "MET7".
const std::array<LritFamily, 6> kFamilies{{
    {F::Goes, "GOES", "goes", 6268, 6289, 7, 464, 2816, S::Packed10, R::OneDigit, false, M::Goes,
     13, -75.0},
    {F::Meteosat7Visible, "MET7________-00_", "meteosat7-visible", 163, 163, 10, 500, 5032, S::Byte,
     R::TwoDigits, true, M::Meteosat7, 14, 58.3},
    {F::Meteosat7Infrared, "MET7", "meteosat7-infrared", 163, 163, 5, 500, 2532, S::Byte,
     R::TwoDigits, true, M::Meteosat7, 14, 58.3},
    {F::Himawari, "IMG_DK01", "himawari", 1756, 1756, 10, 550, 5500, S::BigEndian16, R::Search,
     false, M::Mtsat, 80, 140.7},
    {F::Mtsat, "MTSAT", "mtsat", 9439, 9739, 6, 464, 2752, S::Byte, R::TwoDigits, false, M::Mtsat,
     14, 140.7},
    {F::MsgLrit, "_-MSG", "msg-lrit", 6198, 6198, 8, 464, 3712, S::Byte, R::TwoDigits, true,
     M::NativeLines, 0, 0.0},
}};

bool digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

station::Result<NamedSegment> refuse(std::string_view name, const std::string& why) {
    return station::Result<NamedSegment>::failure(std::string(name) + ": " + why);
}

}  // namespace

// Packed10 example: GOES has 2816 pixels, and 2816 * 10 / 8 = 3520 bytes. The multiplication comes
// before the division.
int LritFamily::lineBytes() const {
    switch (sample) {
        case SampleKind::Byte: return pixelsPerLine;
        case SampleKind::BigEndian16: return 2 * pixelsPerLine;
        case SampleKind::Packed10: return pixelsPerLine * 10 / 8;
    }
    return pixelsPerLine;
}

const std::array<LritFamily, 6>& lritFamilies() { return kFamilies; }

const LritFamily& lritFamily(LritFamilyId id) {
    for (const auto& f : kFamilies)
        if (f.id == id) return f;
    // Every enumerator has a row, so this fallback gives the last row only for a value outside
    // them.
    return kFamilies.back();
}

std::string fromEnd(std::string_view name, int back, int count) {
    const auto n = static_cast<int>(name.size());
    // For a 40-character name, back 14 and count 12 give 1-based positions 26 .. 37, that is
    // substr(25, 12). Back 40 gives first 0, and the result is empty.
    const int first = n - back;  // 1-based
    if (first < 1 || first - 1 + count > n) return {};
    return std::string(name.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(count)));
}

namespace {

station::Result<NamedSegment> identifyByName(std::string_view name) {
    // This runs before family matching, so a compressed name of any family gets the decompress
    // hint.
    if (name.find("-C_") != std::string_view::npos)
        return refuse(name, "this segment is compressed (_C). Decompress it first and try again");
    const auto family = std::find_if(kFamilies.begin(), kFamilies.end(), [&](const LritFamily& f) {
        return name.find(f.match) != std::string_view::npos;
    });
    if (family == kFamilies.end())
        return refuse(name, "not a segment of a known satellite (GOES, MET7, MTSAT, IMG_DK01, MSG)");
    // The header starts as the family's first header; GOES and MTSAT replace it below for their
    // other channels.
    NamedSegment s{*family, std::string(name), {}, family->header, false};
    if (family->siblings == SiblingRule::Search) {
        // IMG_DK01 + band + "_" + slot + "_0NN"
        s.slot = fromEnd(name, 15, 12);
        const std::string number = fromEnd(name, 3, 4);
        if (!digits(s.slot) || number.size() != 4 || number[0] != '_' || number[1] != '0' ||
            !digits(number.substr(2)) || name.substr(0, 8) != "IMG_DK01" || name.size() < 28)
            return refuse(name, "not a Himawari segment name (IMG_DK01<band>_<yyyymmddhhmm>_0NN)");
        s.visibleChannel = fromEnd(name, 20, 3).find("IR") == std::string::npos;
        return s;
    }
    // The broadcast names: the slot 14 from the end, the channel field 34 from the end.
    s.slot = fromEnd(name, 14, 12);
    const std::string channel = fromEnd(name, 34, 3);
    // An empty channel means the name is too short for position n - 34; the slot must also be all
    // digits.
    if (!digits(s.slot) || channel.empty())
        return refuse(name, "the name is too short for a " + std::string(family->key) +
                                " segment (no slot time 14 characters from its end)");
    // "-00_" anywhere in the name marks the visible channel for GOES and MTSAT.
    const bool visibleName = name.find("-00_") != std::string_view::npos;
    switch (family->id) {
        case LritFamilyId::Goes:
            s.visibleChannel = visibleName;
            // The header set here is what segmentBytes uses and what the sibling check compares.
            s.header = visibleName ? family->header : family->otherHeader;
            // The satellite at 135 W is named so; every other GOES stands at 75 W.
            if (name.find("GOES11") != std::string_view::npos) s.family.subLongitude = -135.0;
            break;
        case LritFamilyId::Mtsat:
            s.visibleChannel = visibleName;
            s.header = visibleName ? family->header : family->otherHeader;
            break;
        case LritFamilyId::Meteosat7Visible: s.visibleChannel = true; break;
        case LritFamilyId::Meteosat7Infrared: s.visibleChannel = false; break;
        // MSG is visible when the three characters 34 from the end contain "VI".
        case LritFamilyId::MsgLrit: s.visibleChannel = channel.find("VI") != std::string::npos; break;
        case LritFamilyId::Himawari: break;
    }
    return s;
}

}  // namespace

station::Result<NamedSegment> identifyLritSegment(std::string_view name) {
    auto s = identifyByName(name);
    if (!s) return s;
    // The segment number is rewritten in place to find the others: it must be digits, and the
    // names it gives must be of the same family and slot (a name whose number sits inside the
    // family's own marks is not one of the broadcast's).
    const int n = static_cast<int>(name.size());
    // These are the same places lritSiblingName rewrites: 19 from the end for OneDigit, 20 and 19
    // for TwoDigits, the last two characters for Search.
    const std::string number = s->family.siblings == SiblingRule::OneDigit ? fromEnd(name, 19, 1)
                               : s->family.siblings == SiblingRule::TwoDigits ? fromEnd(name, 20, 2)
                                                                              : fromEnd(name, 2, 2);
    // n < 21 is refused so that the replace at n - 21 in lritSiblingName stays inside the name.
    if (n < 21 || !digits(number)) return refuse(name, "no segment number where the name should hold it");
    // Only segments 1 and N are tried, the two ends of the number range.
    for (const int k : {1, s->family.segments}) {
        const auto sibling = identifyByName(lritSiblingName(*s, k));
        if (!sibling || sibling->family.id != s->family.id || sibling->slot != s->slot ||
            sibling->header != s->header)
            return refuse(name, "its other segments' names would not be of its family");
    }
    return s;
}

std::string lritSiblingName(const NamedSegment& segment, int k) {
    std::string name = segment.name;
    const auto n = name.size();
    char digitsText[8];
    switch (segment.family.siblings) {
        case SiblingRule::TwoDigits:
            std::snprintf(digitsText, sizeof digitsText, "%02d", k % 100);
            // 0-based n - 21 is 1-based n - 20, the TwoDigits place. k % 100 keeps the number to
            // two digits.
            name.replace(n - 21, 2, digitsText);
            break;
        case SiblingRule::OneDigit:
            std::snprintf(digitsText, sizeof digitsText, "%d", k % 10);
            // 0-based n - 20 is the 1-based character 19 from the end. k % 10 keeps one digit.
            name.replace(n - 20, 1, digitsText);
            break;
        case SiblingRule::Search:
            std::snprintf(digitsText, sizeof digitsText, "%02d", k % 100);
            name.replace(n - 2, 2, digitsText);
            break;
    }
    return name;
}

}  // namespace tesmar::missions
