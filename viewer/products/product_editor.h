#pragma once
// Editing the product list: what the "Product definition" window holds, the header an entry
// gets, and adding, choosing and deleting entries in product.txt. Every change rewrites the
// file whole (temporary file, then rename), so a crash never leaves half a list.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "viewer/products/product_list.h"

namespace tesmar::products {

// Kinds in the order the window checks them; the first is the default.
inline constexpr char kKindOrder[] = {'s', 'c', 'd', 'a', 'b', 'h', 'f', 'g', 'n'};

struct ProductForm {
    // The list box: the header of the entry chosen from the list, or the name typed for a new
    // entry; at most one of them. Neither is the box's empty state, which the window marks with
    // its prompt; the prompt is never an entry.
    std::optional<std::string> chosen;
    std::string typed;
    char code = 's';
    std::string box1 = "3", box2 = "2", box3 = "1";
    std::string lon = "0", lat = "0";
    int detail = 5;
    bool zoomed = false;
    bool mercator = false;
    bool slicing = false;
    bool contrast = false;  // only "Show_it_now" uses it
    std::string lower = "-3", upper = "120";
};

// The corners window's values that a Mercator entry keeps.
struct MercatorCorners {
    double west = 0, north = 0, east = 0, south = 0;
    bool oneToOne = false;
    bool freeze = false;
};

// The list box as the window reads it: `text` stands in the box, `headers` are its entries. A
// text that is the header of an entry chooses that entry (picked from the list or typed out);
// any other text that is not blank is a name typed for a new entry.
void readListBox(ProductForm& form, const std::string& text,
                 const std::vector<std::string>& headers);
// The header of the entry that "Show_it_now" and "Loop_it_now" make: the chosen entry's, or
// "## " + the typed name; none when no entry is chosen and no name typed.
std::optional<std::string> headerMadeNow(const ProductForm& form);

// A number field as an entry stores it: cut before the first "." and then before the first ",".
std::string cutNumber(const std::string& text);
// Slicing is offered for a single channel below 12 and for a temperature difference.
bool sliceOffered(const ProductForm& form);
// "## " + the typed name + the options that are set.
std::string headerFor(const ProductForm& form, const MercatorCorners& corners);

// The new entry the form describes, checked against the entries already in the list: a
// refusal gives the message to show, and the list is left as it was. A chosen entry is in the
// list already.
station::Result<ProductEntry> entryFromForm(ProductForm form, const MercatorCorners& corners,
                                            const std::vector<ProductEntry>& existing);
// The form shown when an entry is chosen.
ProductForm formFromEntry(const ProductEntry& entry);

// product.txt itself. Reading creates an empty file when there is none.
station::Result<ProductList> loadProductList(const std::filesystem::path& file);
// Appends the entry; gives its header.
station::Result<std::string> addEntry(const std::filesystem::path& file, const ProductForm& form,
                                      const MercatorCorners& corners);
// Removes every entry whose header is `header`; gives how many there were.
station::Result<int> deleteEntry(const std::filesystem::path& file, const std::string& header);
// The chosen header's entry (the last one of that header wins).
const ProductEntry* findEntry(const ProductList& list, const std::string& header);

}  // namespace tesmar::products
