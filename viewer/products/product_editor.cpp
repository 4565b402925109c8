/*
 * Turns the product-definition form into an entry of product.txt and back, and edits that file as
 * plain text. addEntry loads the list, where loadProductList first creates an empty file if none
 * exists. It then checks the form with entryFromForm against the parsed entries and appends the
 * new entry's lines to the raw text, so lines the parser skipped survive. deleteEntry filters the
 * raw lines without parsing them. Each write here goes through writeList, which replaces the file
 * using station::writeFileAtomically. Options live as words in the header, so names are refused
 * when they contain those words.
 */
#include "viewer/products/product_editor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "common/atomic_file.h"

namespace tesmar::products {

namespace fs = std::filesystem;

namespace {

// True only when the whole non-empty text parses as an int: "12" and "-3" pass, while "12a", "+3",
// " 3", "" and values outside int's range fail. Callers rely on this before calling std::stoi, so
// stoi cannot throw.
bool isWholeNumber(const std::string& text) {
    int v = 0;
    const auto* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    return !text.empty() && ec == std::errc() && p == end;
}

// Corners are kept in whole degrees, halves going to the even neighbour.
std::string degrees(double v) { return std::to_string(static_cast<long>(std::nearbyint(v))); }

// Turns the atomic write's result into a Result<bool> and carries its error message unchanged.
station::Result<bool> writeList(const fs::path& file, const std::string& text) {
    const auto written = station::writeFileAtomically(
        file, [&](std::ostream& out) { return static_cast<bool>(out << text); }, station::IfExists::Replace);
    if (!written) return station::Result<bool>::failure(written.error());
    return true;
}

// Binary mode keeps any '\r' of CRLF lines, which the line-based callers strip themselves.
station::Result<std::string> readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return station::Result<std::string>::failure("cannot read " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Both fields are reset first, so at most one of them is set. Text made only of spaces leaves both
// empty. Only an exact match with a header chooses an entry.
void readListBox(ProductForm& form, const std::string& text, const std::vector<std::string>& headers) {
    form.chosen.reset();
    form.typed.clear();
    if (std::find(headers.begin(), headers.end(), text) != headers.end()) form.chosen = text;
    else if (text.find_first_not_of(' ') != std::string::npos) form.typed = text;
}

// A typed name counts only if it holds some character other than a space.
std::optional<std::string> headerMadeNow(const ProductForm& form) {
    if (form.chosen) return form.chosen;
    if (form.typed.find_first_not_of(' ') == std::string::npos) return std::nullopt;
    return "## " + form.typed;
}

// "12.5" gives "12" and "3,7" gives "3". For "1,2.5", cutting at '.' first leaves "1,2", and
// cutting at ',' then leaves "1". Text with neither character comes back whole.
std::string cutNumber(const std::string& text) {
    std::string t = text.substr(0, text.find('.'));
    return t.substr(0, t.find(','));
}

// For a single channel, box1 must be a whole number below 12: "11" passes, but "12" and "abc" do
// not. The isWholeNumber test runs before stoi.
bool sliceOffered(const ProductForm& form) {
    if (form.code == 'd') return true;
    return form.code == 's' && isWholeNumber(form.box1) && std::stoi(form.box1) < 12;
}

// Options are added in the order zoom, mercator, slice. Typed "sat" with zoom and a slice of
// "-3.5" to "120" on channel 3 gives "## sat zoom slice-3;120". The two Mercator flags are written
// as "1" or "0".
std::string headerFor(const ProductForm& form, const MercatorCorners& c) {
    std::string h = "## " + form.typed;
    if (form.zoomed) h += " zoom";
    if (form.mercator)
        h += " mercator " + degrees(c.west) + " " + degrees(c.north) + " " + degrees(c.east) + " " + degrees(c.south) +
             " " + (c.oneToOne ? "1" : "0") + (c.freeze ? " 1" : " 0");
    if (form.slicing && sliceOffered(form)) h += " slice" + cutNumber(form.lower) + ";" + cutNumber(form.upper);
    return h;
}

station::Result<ProductEntry> entryFromForm(ProductForm form, const MercatorCorners& corners,
                                            const std::vector<ProductEntry>& existing) {
    using R = station::Result<ProductEntry>;
    // A chosen entry is in the list already, so adding it again is refused.
    if (form.chosen)
        return R::failure("Name of entry already exists: choose another name or remove first the repeated entry");
    const std::string& name = form.typed;
    for (const auto& e : existing)
        if (e.header == name)
            return R::failure("Name of entry already exists: choose another name or remove first the repeated entry");
    // This check runs before the name checks, so a full list refuses every name.
    if (existing.size() >= kMaxEntries) return R::failure("List is full (24 products). First remove some other entry");
    if (name.find_first_not_of(' ') == std::string::npos) return R::failure("Type a name for the new entry");
    // The name becomes part of file names and of the header, whose words switch options on.
    if (name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos)
        return R::failure("The name of an entry cannot hold \"/\", \"\\\" or \"..\"");
    // formFromEntry and sliceLower look for "mercator" and "slice" anywhere in the header, so a
    // name holding these words would be read back as options.
    for (const char* word : {"zoom", "mercat", "slice"})
        if (name.find(word) != std::string::npos)
            return R::failure("The name of an entry cannot hold the words \"zoom\", \"mercator\" or \"slice\"");
    // Coordinates are cut before they are checked: "12.7" is stored as "12", while "east" is
    // refused.
    form.lon = cutNumber(form.lon);
    form.lat = cutNumber(form.lat);
    if (!isWholeNumber(form.lon) || !isWholeNumber(form.lat))
        return R::failure("The centre longitude and latitude must be numbers");
    // Slice values are checked only when headerFor will write them, that is when slicing is both
    // asked for and offered.
    if (form.slicing && sliceOffered(form)) {
        form.lower = cutNumber(form.lower);
        form.upper = cutNumber(form.upper);
        if (!isWholeNumber(form.lower) || !isWholeNumber(form.upper))
            return R::failure("The slice values must be numbers");
    }
    ProductEntry e;
    e.header = headerFor(form, corners);
    e.code = form.code;
    e.box1 = form.box1;
    e.box2 = form.box2;
    e.box3 = form.box3;
    e.lon = form.lon;
    e.lat = form.lat;
    // Detail is kept within 1 to 5: 0 is stored as "1" and 9 as "5".
    e.detail = std::to_string(std::clamp(form.detail, 1, 5));
    // The options can make the full header equal an existing one even when the bare name differs,
    // for example "## sat zoom".
    for (const auto& other : existing)
        if (other.header == e.header)
            return R::failure("Name of entry already exists: choose another name or remove first the repeated entry");
    // Only three characters of the name reach the file name: two entries must not share one.
    const auto mine = productOutput(e, "000000000000");
    // Both names use the same fixed slot, so only the entry's own parts can differ. Entries whose
    // name cannot be made are not compared. "## rainA" and "## rainB", both single channel 3 at
    // detail 5, would share "rai_s3r5_000000000000.jpg".
    for (const auto& other : existing) {
        const auto theirs = productOutput(other, "000000000000");
        if (mine && theirs && mine->fileName == theirs->fileName)
            return R::failure("This entry would write the same files as \"" + other.header +
                              "\": start its name with other characters");
    }
    return e;
}

// The Mercator corners are not restored from the header; only the mercator flag is.
ProductForm formFromEntry(const ProductEntry& e) {
    ProductForm f;
    f.chosen = e.header;
    f.zoomed = e.zoom();
    f.mercator = e.header.find("mercator") != std::string::npos;
    f.slicing = e.slice();
    if (f.slicing) {
        f.lower = e.sliceLower();
        f.upper = e.sliceUpper();
    }
    // An unknown code leaves the form's default kind 's'.
    for (const char k : kKindOrder)
        if (e.code == k) f.code = k;
    f.box1 = e.box1;
    f.box2 = e.box2;
    f.box3 = e.box3;
    f.lon = e.lon;
    f.lat = e.lat;
    // A detail line that is not a whole number keeps the default of 5.
    if (isWholeNumber(e.detail)) f.detail = std::stoi(e.detail);
    return f;
}

// A missing file is created empty, so a first load gives an empty list with nothing skipped.
station::Result<ProductList> loadProductList(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        const auto made = writeList(file, "");
        if (!made) return station::Result<ProductList>::failure(made.error());
    }
    const auto text = readText(file);
    if (!text) return station::Result<ProductList>::failure(text.error());
    return parseProductList(*text);
}

station::Result<std::string> addEntry(const fs::path& file, const ProductForm& form, const MercatorCorners& corners) {
    using R = station::Result<std::string>;
    const auto list = loadProductList(file);
    if (!list) return R::failure(list.error());
    const auto entry = entryFromForm(form, corners, list->entries);
    if (!entry) return R::failure(entry.error());
    auto text = readText(file);
    if (!text) return R::failure(text.error());
    // This keeps the appended header from joining the file's last line.
    if (!text->empty() && text->back() != '\n') *text += '\n';
    const auto written = writeList(file, *text + productListText({*entry}));
    if (!written) return R::failure(written.error());
    return entry->header;
}

// This works on raw lines, so lines between entries that parse would skip are kept. Lines are
// compared without their '\r', but each kept line is written back whole and followed by "\n".
station::Result<int> deleteEntry(const fs::path& file, const std::string& header) {
    using R = station::Result<int>;
    const auto text = readText(file);
    if (!text) return R::failure(text.error());
    std::istringstream in(*text);
    std::string kept, line;
    int deleted = 0;
    int dropping = 0;  // lines of the deleted entry still to drop
    while (std::getline(in, line)) {
        std::string bare = line;
        if (!bare.empty() && bare.back() == '\r') bare.pop_back();
        const bool isHeader = bare.rfind("## ", 0) == 0;
        if (isHeader) dropping = 0;  // an entry ends at the next header, however short it was
        if (isHeader && bare == header) {
            ++deleted;
            dropping = 8;
        }
        if (dropping > 0) {
            --dropping;
            continue;
        }
        kept += line + "\n";
    }
    // When nothing matches, the file is left as it was.
    if (deleted == 0) return R::failure("There is no entry " + header);
    const auto written = writeList(file, kept);
    if (!written) return R::failure(written.error());
    return deleted;
}

// The pointer refers into list.entries and is null when no header matches.
const ProductEntry* findEntry(const ProductList& list, const std::string& header) {
    const ProductEntry* found = nullptr;
    for (const auto& e : list.entries)
        if (e.header == header) found = &e;
    return found;
}

}  // namespace tesmar::products
