#pragma once
// Every prompt, dialog title and refusal of the viewer, in English and Spanish.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tesmar {

enum class Lang : unsigned char { English = 0, Spanish = 1 };

// Rows of the table that commands name.
namespace msg {
inline constexpr int OpenNativeHint = 0;
inline constexpr int OpenImageTitle = 8;
inline constexpr int ChooseAction = 17;

// Messages of the station's own, kept apart from the 50 rows of the table.
enum class Extra : unsigned char {
    NoEntryToMake,    // "Show_it_now" or "Loop_it_now" with no entry chosen or named
    NoEntryToDelete,  // "Delete_entry" with no entry chosen
    GribNotDecoded,   // the decode helper failed on a GRIB message
    NoMoreGribs,      // "Next_grib_in_file" past the last message
    Count
};
}  // namespace msg

class MessageTable {
public:
    static constexpr int kRows = 50;

    // The table as the viewer fills it at start-up.
    static MessageTable standard();

    // Empty for rows that hold no text, or rows outside the table.
    const std::string& get(int row, Lang lang) const;
    const std::string& get(msg::Extra id, Lang lang) const;
    // The same text in the other language: what a shown message becomes when the language is
    // switched. Empty when `text` is no message of the table.
    std::string twin(std::string_view text, Lang to) const;

private:
    // Default-initialised (every text empty): clang 14 crashes on a braced initializer of
    // nested arrays of strings here.
    std::array<std::array<std::string, 2>, kRows> rows_;
    std::array<std::array<std::string, 2>, static_cast<std::size_t>(msg::Extra::Count)> extra_;
};

// One entry of the main menu: where it sits, its English caption, its Spanish caption (empty
// when "Spanish menu" leaves it in English), its shortcut, and whether it waits for a picture.
struct MenuEntry {
    std::string_view menu;  // "File", "Merge/Standard RGB .."; empty for a top-level menu itself
    std::string_view caption;
    std::string_view spanish;
    std::string_view shortcut;
    bool needsPicture = false;
    bool built = false;  // the command exists in this build
    bool hidden = false;  // never shown; its keys still give the command
};

// The main menu in display order: each top-level menu followed by its entries.
const std::vector<MenuEntry>& mainMenu();

}  // namespace tesmar
