/*
 * Parses the text of product.txt into entries of eight lines each and writes entries back in the
 * same layout. Each entry holds a "## " header, a code line, three box lines, the longitude, the
 * latitude and the detail. parseProductList notes lines it cannot use in skipped rather than
 * failing. productOutput derives the product file name from the name's first three characters, a
 * middle part chosen by the code, and a time slot. noOutputReason explains a refusal from
 * productOutput. sliceLower and sliceUpper read back the slice option that the header carries.
 */
#include "viewer/products/product_list.h"

#include <sstream>
#include <string_view>

namespace tesmar::products {

// This drops the "## " prefix. A header of three characters or fewer gives an empty name.
std::string ProductEntry::name() const { return header.size() > 3 ? header.substr(3) : std::string{}; }

// This is the text between "slice" and the next ';': "## sat slice-3;120" gives "-3". Without a
// ';', the rest of the header is returned.
std::string ProductEntry::sliceLower() const {
    const auto at = header.find("slice");
    if (at == std::string::npos) return {};
    const auto semi = header.find(';', at);
    return header.substr(at + 5, semi == std::string::npos ? std::string::npos : semi - at - 5);
}

// "## sat slice-3;120" gives "120". A header without "slice", or without a ';' after it, gives an
// empty string.
std::string ProductEntry::sliceUpper() const {
    const auto at = header.find("slice");
    const auto semi = at == std::string::npos ? std::string::npos : header.find(';', at);
    return semi == std::string::npos ? std::string{} : header.substr(semi + 1);
}

ProductList parseProductList(const std::string& text) {
    ProductList list;
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Stripping '\r' makes CRLF files parse like LF files.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::size_t i = 0;
    // Lines after the kMaxEntries-th entry are ignored, and no skipped note is added for them.
    while (i < lines.size() && list.entries.size() < kMaxEntries) {
        if (lines[i].rfind("## ", 0) != 0) {
            // Numbers are 1-based. Blank lines are passed over without a note.
            if (!lines[i].empty()) list.skipped.push_back("line " + std::to_string(i + 1) + " is not an entry's header");
            ++i;
            continue;
        }
        // The seven lines of the entry, stopping early at the next header.
        std::size_t end = i + 1;
        while (end < lines.size() && end < i + 8 && lines[end].rfind("## ", 0) != 0) ++end;
        // A header followed by three lines and then another header gives end - i = 4, so "has 4 of
        // its 8 lines" is noted. Parsing resumes at that next header. An entry cut short by the
        // end of the file is noted the same way.
        if (end - i < 8) {
            list.skipped.push_back(lines[i] + ": the entry has " + std::to_string(end - i) + " of its 8 lines");
            i = end;
            continue;
        }
        ProductEntry e;
        e.header = lines[i];
        // An empty code line becomes ' ', for which productOutput gives no output.
        e.code = lines[i + 1].empty() ? ' ' : lines[i + 1][0];
        e.box1 = lines[i + 2];
        e.box2 = lines[i + 3];
        e.box3 = lines[i + 4];
        e.lon = lines[i + 5];
        e.lat = lines[i + 6];
        e.detail = lines[i + 7];
        list.entries.push_back(e);
        i += 8;
    }
    return list;
}

std::string productListText(const std::vector<ProductEntry>& entries) {
    std::string out;
    for (const auto& e : entries)
        out += e.header + "\n" + std::string(1, e.code) + "\n" + e.box1 + "\n" + e.box2 + "\n" + e.box3 + "\n" + e.lon +
               "\n" + e.lat + "\n" + e.detail + "\n";
    return out;
}

// A quality of 0 makes a .bmp file; any other quality makes a .jpg file.
std::optional<ProductOutput> productOutput(const ProductEntry& e, const std::string& slot) {
    const std::string n = e.name().substr(0, 3);
    const std::string r = "r" + e.detail;
    ProductOutput o;
    std::string middle;
    switch (e.code) {
        case 's': middle = "s" + e.box1 + r; o = {"", "  ", "Single", 100}; break;
        case 'c': middle = "c" + e.box1 + e.box2 + e.box3 + r; o = {"", "   ", "Composite", 100}; break;
        case 'd': middle = "d" + e.box1 + e.box2 + r; o = {"", "   ", "Differen", 80}; break;
        case 'f': middle = "f" + e.box1 + e.box2 + r; o = {"", "   ", "Flow-type", 80}; break;
        case 'n': middle = "n" + e.box1 + e.box2 + r; o = {"", "   ", "Complex", 80}; break;
        case 'h':
            // For boxes "3", "2", "1", detail "5" and lon "12", this gives "hr5_321_c1". Only the
            // first character of the longitude is used.
            middle = "h" + r + "_" + e.box1 + e.box2 + e.box3 + "_c" + (e.lon.empty() ? std::string{} : e.lon.substr(0, 1));
            o = {"", "   ", "high resolution", 80};
            break;
        case 'b': {
            // Characters 3 to 7 of the header line tell anaglyphs of one list apart.
            const std::string tag = e.header.size() > 2 ? e.header.substr(2, 5) : std::string{};
            middle = "b" + e.box1 + r + "_" + tag;
            o = {"", "   ", "Single", 0};
            break;
        }
        case 'a':
            // The picture is of the slot 30 minutes before the scene's: the stamp says so.
            middle = "a" + e.box1 + r;
            o = {"", " -30 min    ", "Anaglyph", 0};
            break;
        case 'g':
            // A box1 outside "1" to "4" gives an empty channel part. Detail follows "goes" without
            // the "r".
            middle = goesProductChannel(e.box1) + "goes" + e.detail;
            o = {"", "   ", "GOES", 100};
            break;
        default: return std::nullopt;
    }
    // The entry "## rain", code 's', box1 "3", detail "5" with slot "000000000000" gives
    // "rai_s3r5_000000000000.jpg".
    o.fileName = n + "_" + middle + "_" + slot + (o.quality == 0 ? ".bmp" : ".jpg");
    // The name is made of the entry's lines and the scene's time, all read from files: one
    // that would leave prods/ ("/", "..") or be cut short at a NUL names no product.
    if (o.fileName.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
        return std::nullopt;
    return o;
}

std::string goesProductChannel(const std::string& box1) {
    if (box1 == "1") return "-00_7";
    if (box1 == "2") return "-03_9";
    if (box1 == "3") return "-06_6";
    if (box1 == "4") return "-10_7";
    return {};
}

// The listed codes are exactly the switch cases in productOutput. For any of them, the only way to
// get no output is the name check.
std::string noOutputReason(const ProductEntry& e) {
    if (std::string_view("scdfnhbga").find(e.code) == std::string_view::npos)
        return std::string("product code '") + e.code +
               "' needs imagery this station does not make yet";
    return "its lines or the scene's time hold \"/\" or a NUL, which no product file name may hold";
}

}  // namespace tesmar::products
