/*
 * Checks the fixed message table, the main menu's Spanish captions and the lookup that carries a
 * shown message into the other language. MessageTable::standard() supplies rows read by number and
 * language; mainMenu() supplies entries matched on menu and English caption.
 */
#include "viewer/messages.h"

#include <gtest/gtest.h>

namespace {

using tesmar::Lang;

TEST(Messages, BothLanguagesAndEmptyRows) {
    const auto t = tesmar::MessageTable::standard();
    EXPECT_EQ(t.get(8, Lang::English), "Open an image (NATIVE) file");
    EXPECT_EQ(t.get(8, Lang::Spanish), "Abra un fichero imagen (NATIVO)");
    EXPECT_EQ(t.get(38, Lang::Spanish), "Abra el fichero con las localidades que desea trazar en gráfico");
    // Rows 33, 35, 40 and 49 are blank in both languages; -1 and 50 read as empty as well.
    for (int row : {33, 35, 40, 49, -1, 50}) {
        EXPECT_EQ(t.get(row, Lang::English), "") << row;
        EXPECT_EQ(t.get(row, Lang::Spanish), "") << row;
    }
    int filled = 0;
    // Counts the non-empty English rows over 0..kRows-1.
    for (int row = 0; row < tesmar::MessageTable::kRows; ++row) filled += !t.get(row, Lang::English).empty();
    EXPECT_EQ(filled, 35);
}

TEST(MainMenu, SpanishCaptionsOfSameNamedEntriesDependOnTheirMenu) {
    // Finds the entry by menu and caption. When it is absent, the failure is recorded and an empty
    // string returned, so the expectation that follows fails too.
    auto spanish = [](std::string_view menu, std::string_view caption) {
        for (const auto& e : tesmar::mainMenu())
            if (e.menu == menu && e.caption == caption) return std::string(e.spanish);
        ADD_FAILURE() << menu << " / " << caption << " missing";
        return std::string{};
    };
    EXPECT_EQ(spanish("", "Display"), "Visualiza");
    EXPECT_EQ(spanish("Polar", "Display"), "Visualiza");
    EXPECT_EQ(spanish("Lrit", "Display"), "Muestra");
    EXPECT_EQ(spanish("Lrit", "Open"), "Abre");
    EXPECT_EQ(spanish("File", "Open image"), "Abre fichero");
    EXPECT_EQ(spanish("Merge/Standard RGB ..", "Airmass"), "Flujo");
    EXPECT_EQ(spanish("About", "Spanish menu"), "Menú en español");
    // An empty Spanish caption means the entry keeps its English one.
    EXPECT_EQ(spanish("", "Polar"), "");  // keeps its English caption
}

// A message shown before the switch is found again in the other language; other texts are not.
TEST(MessageTable, TwinOfAShownMessage) {
    const auto t = tesmar::MessageTable::standard();
    EXPECT_EQ(t.twin("Now choose an action from the menu", tesmar::Lang::Spanish), "Ahora escoja una acción del menú");
    // A text already in the target language comes back unchanged.
    EXPECT_EQ(t.twin("Ahora escoja una acción del menú", tesmar::Lang::Spanish), "Ahora escoja una acción del menú");
    EXPECT_EQ(t.twin("Abra un fichero imagen (NATIVO)", tesmar::Lang::English), "Open an image (NATIVE) file");
    EXPECT_EQ(t.twin("Saved /tmp/x.jpg", tesmar::Lang::Spanish), "");
    EXPECT_EQ(t.twin("", tesmar::Lang::Spanish), "") << "the empty rows are no message to translate";
}

}  // namespace
