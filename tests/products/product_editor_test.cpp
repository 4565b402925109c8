/*
 * Tests the product editor that turns a form into a product.txt entry and edits the file.
 * entryFromForm builds an entry from a ProductForm, with its header and its number fields as
 * stored. It checks the entry against the existing entries and refuses names that collide or would
 * be misread. formFromEntry brings the fields back into a form. readListBox and headerMadeNow
 * decide whether the list box chose an entry or named a new one. addEntry and deleteEntry rewrite
 * the file, which holds eight lines per entry.
 */
#include "viewer/products/product_editor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace {

using namespace tesmar::products;
using testing_support::TempDir;

std::string read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ProductForm named(const std::string& name) {
    ProductForm f;
    f.typed = name;
    return f;
}

TEST(ProductEditor, HeadersAndNumberFieldsAsStored) {
    // The four corners come out as whole degrees in the header, -10.6 as -11 and 30.5 as 30, and
    // the two flags as 0 and 1.
    MercatorCorners corners{-10.6, 60.4, 30.5, 35.2, false, true};
    auto f = named("europe");
    f.lon = "7.9";
    // The comma is read as a decimal point, and number fields are cut toward zero: 7.9 gives 7 and
    // -3,5 gives -3, as -3.5 and 120.2 give -3 and 120 for the slice.
    f.lat = "-3,5";
    f.zoomed = true;
    f.mercator = true;
    f.slicing = true;
    f.lower = "-3.5";
    f.upper = "120.2";
    const auto e = entryFromForm(f, corners, {});
    ASSERT_TRUE(e.ok()) << e.error();
    EXPECT_EQ(e->header, "## europe zoom mercator -11 60 30 35 0 1 slice-3;120");
    EXPECT_EQ(e->lon, "7");
    EXPECT_EQ(e->lat, "-3");
    EXPECT_EQ(e->sliceLower(), "-3");
    EXPECT_EQ(e->sliceUpper(), "120");

    // Slicing stays off where the window does not offer it.
    f.code = 'c';
    f.typed = "rgb";
    EXPECT_EQ(headerFor(f, corners).find("slice"), std::string::npos);
    f.code = 's';
    f.box1 = "12";
    EXPECT_EQ(headerFor(f, corners).find("slice"), std::string::npos);

    // Choosing the entry brings its fields back.
    const auto back = formFromEntry(*e);
    EXPECT_TRUE(back.zoomed && back.mercator && back.slicing);
    EXPECT_EQ(back.lower, "-3");
    EXPECT_EQ(back.lon, "7");
    // The form never set a detail, so the entry took 5 and the form reads 5 back.
    EXPECT_EQ(back.detail, 5);
}

TEST(ProductEditor, RefusesEntriesThatWouldBeMisreadOrCollide) {
    // The one existing entry is a 'c' entry with boxes 3 2 1 and detail 5; each case below uses
    // code 'c' as well.
    std::vector<ProductEntry> existing(1);
    existing[0].header = "## europe";
    existing[0].code = 'c';
    existing[0].box1 = "3";
    existing[0].box2 = "2";
    existing[0].box3 = "1";
    existing[0].detail = "5";
    struct Case {
        std::string name;
        std::string lon;
        std::string says;
    } cases[] = {
        {"## europe", "0", "already exists"},
        {"europe", "0", "already exists"},
        {"", "0", "Type a name"},
        {"   ", "0", "Type a name"},
        {"a/b", "0", "cannot hold"},
        {"..x", "0", "cannot hold"},
        {"my zoom", "0", "\"zoom\""},
        {"sliced", "0", "\"zoom\""},
        {"eurasia", "0", "same files"},  // "eur" + the same code, boxes and detail
        {"asia", "east", "must be numbers"},
    };
    // Each form is checked against the existing entry, and its error must contain the case's
    // phrase.
    for (const auto& c : cases) {
        auto f = named(c.name);
        f.code = 'c';
        f.lon = c.lon;
        const auto e = entryFromForm(f, {}, existing);
        ASSERT_FALSE(e.ok()) << c.name;
        EXPECT_NE(e.error().find(c.says), std::string::npos) << c.name << ": " << e.error();
    }
    auto other = named("eurasia");
    other.code = 'd';  // another file name
    EXPECT_TRUE(entryFromForm(other, {}, existing).ok());

    // A list already holding kMaxEntries entries refuses any new name, whatever it is.
    std::vector<ProductEntry> full(kMaxEntries, existing[0]);
    const auto e = entryFromForm(named("one more"), {}, full);
    ASSERT_FALSE(e.ok());
    EXPECT_EQ(e.error(), "List is full (24 products). First remove some other entry");
}

TEST(ProductEditor, AddChooseAndDeleteInTheFile) {
    TempDir dir;
    const auto file = dir / "product.txt";
    // loadProductList creates an empty file when none exists.
    auto list = loadProductList(file);  // created empty when missing
    ASSERT_TRUE(list.ok());
    EXPECT_TRUE(std::filesystem::exists(file));

    auto f = named("ir");
    f.box1 = "9";
    ASSERT_EQ(*addEntry(file, f, {}), "## ir");
    f = named("rgb");
    f.code = 'c';
    ASSERT_TRUE(addEntry(file, f, {}).ok());
    // Each entry is eight lines: header, code, three boxes, lon, lat and detail. Fields the form
    // left alone take their defaults: code s, boxes 3 2 1, lon and lat 0, detail 5.
    EXPECT_EQ(read(file), "## ir\ns\n9\n2\n1\n0\n0\n5\n## rgb\nc\n3\n2\n1\n0\n0\n5\n");

    list = loadProductList(file);
    ASSERT_NE(findEntry(*list, "## rgb"), nullptr);
    EXPECT_EQ(findEntry(*list, "## rgb")->code, 'c');
    EXPECT_EQ(findEntry(*list, "## none"), nullptr);

    // deleteEntry returns how many entries it removed, and fails when the header is not there.
    ASSERT_EQ(*deleteEntry(file, "## ir"), 1);
    EXPECT_EQ(read(file), "## rgb\nc\n3\n2\n1\n0\n0\n5\n");
    EXPECT_FALSE(deleteEntry(file, "## ir").ok());
    ASSERT_EQ(*deleteEntry(file, "## rgb"), 1);
    EXPECT_EQ(read(file), "");
    // Only product.txt remains, so each rewrite left no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary left";
}

// The list box chooses an entry or names a new one; when it holds neither, the window shows its
// prompt there, and no command takes that for an entry.
TEST(ProductEditor, TheListBoxChoosesOrNamesAnEntryOrHoldsNone) {
    // Every case starts with typed holding "left over", which shows that readListBox replaces it
    // each time.
    const std::vector<std::string> headers{"## eur zoom", "## ir"};
    struct Case {
        std::string text;
        std::optional<std::string> chosen;
        std::string typed;
        std::optional<std::string> madeNow;
    } cases[] = {
        {"", {}, "", {}},
        {"   ", {}, "", {}},
        {"## ir", "## ir", "", "## ir"},
        {"## eur", {}, "## eur", "## ## eur"},  // a header cut short is a new name
        {"vis", {}, "vis", "## vis"},
    };
    for (const auto& c : cases) {
        ProductForm f;
        f.typed = "left over";
        // Only an exact header counts as chosen. Any other non-blank text is kept verbatim as a
        // new name, and headerMadeNow prefixes "## " to it, which is why "## eur" becomes "## ##
        // eur".
        readListBox(f, c.text, headers);
        EXPECT_EQ(f.chosen, c.chosen) << "'" << c.text << "'";
        EXPECT_EQ(f.typed, c.typed) << "'" << c.text << "'";
        EXPECT_EQ(headerMadeNow(f), c.madeNow) << "'" << c.text << "'";
    }
}

TEST(ProductEditor, AnEntryIsAddedOnlyUnderATypedName) {
    TempDir dir;
    const auto file = dir / "product.txt";
    auto f = named("ir");
    f.box1 = "9";
    ASSERT_EQ(*addEntry(file, f, {}), "## ir");
    const auto once = read(file);

    // After an addition the box is empty again: the next entry waits for a name.
    f = ProductForm{};
    f.code = 'c';
    auto added = addEntry(file, f, {});
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error(), "Type a name for the new entry");
    // A chosen entry is there already.
    f.chosen = "## ir";
    added = addEntry(file, f, {});
    ASSERT_FALSE(added.ok());
    EXPECT_NE(added.error().find("already exists"), std::string::npos) << added.error();
    // Neither refusal touched the file.
    EXPECT_EQ(read(file), once);

    f.chosen.reset();
    f.typed = "rgb";
    ASSERT_EQ(*addEntry(file, f, {}), "## rgb");
    EXPECT_EQ(read(file), once + "## rgb\nc\n3\n2\n1\n0\n0\n5\n");
}

TEST(ProductEditor, DeletingAShortEntryKeepsTheNextOne) {
    TempDir dir;
    // The first entry has three lines only; deleting it must stop at the next header rather than
    // take eight lines.
    dir.write("product.txt", "## cut\ns\n9\n## next\nc\n3\n2\n1\n0\n0\n5\n");
    ASSERT_EQ(*deleteEntry(dir / "product.txt", "## cut"), 1);
    EXPECT_EQ(read(dir / "product.txt"), "## next\nc\n3\n2\n1\n0\n0\n5\n");
}

}  // namespace
