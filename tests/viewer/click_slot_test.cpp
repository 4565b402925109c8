// One tool at a time owns the picture's click; the scatterogram box takes it back.

#include "viewer/click_slot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tesmar::ClickSlot;
using tesmar::ClickTool;

// Slot installs a click handler and a release handler for each of three tools, and both append to
// `log`, so a case checks the whole order of callbacks as one string. The lambdas capture `this`,
// so a Slot must stay where it was built: a copy's handlers would still write to the original's
// log.
struct Slot {
    ClickSlot slot;
    std::string log;
    Slot() {
        for (const auto& [tool, name] : {std::pair{ClickTool::Scatterogram, "scatter"}, std::pair{ClickTool::Dust, "dust"},
                                         std::pair{ClickTool::Glass, "glass"}})
            slot.install(tool, {[this, n = std::string(name)](int x, int y) {
                                    // Each click entry ends in a space: a click at (3, 4) on the
                                    // scatterogram logs "scatter@3,4 ", which is the form the
                                    // expected strings are written in.
                                    log += n + "@" + std::to_string(x) + "," + std::to_string(y) + " ";
                                },
                                [this, n = std::string(name)] { log += n + " off "; }});
        // The box logs its changes into the same string as the tools, so a case also pins whether
        // the box changes before or after a tool hears "off".
        slot.boxChanged = [this](bool on) { log += on ? "box on " : "box off "; };
    }
};

// Each row starts from a fresh Slot, runs its steps, and checks the owner, the box and the full
// log.
TEST(ClickSlot, OneOwnerAtATime) {
    const struct {
        const char* what;
        std::function<void(ClickSlot&)> steps;
        ClickTool owner;
        bool box;
        const char* log;
    } cases[] = {
        {"nobody at first", [](ClickSlot&) {}, ClickTool::None, false, ""},
        {"dust takes it", [](ClickSlot& s) { s.take(ClickTool::Dust); }, ClickTool::Dust, false, ""},
        {"glass takes it from dust, which is told",
         [](ClickSlot& s) {
             s.take(ClickTool::Dust);
             s.take(ClickTool::Glass);
         },
         ClickTool::Glass, false, "dust off "},
        {"the box takes it for the scatterogram and a tool unchecks it",
         [](ClickSlot& s) {
             // Checking the box logs "box on". Dust then taking the click logs "box off" before
             // "scatter off", so the box is unchecked before the scatterogram is told it lost the
             // click.
             s.setScatterOnClick(true);
             s.take(ClickTool::Dust);
         },
         ClickTool::Dust, false, "box on box off scatter off "},
        {"only the owner releases",
         [](ClickSlot& s) {
             s.take(ClickTool::Dust);
             // A release by a tool that does not own the click changes nothing and calls no
             // handler.
             s.release(ClickTool::Glass);
         },
         ClickTool::Dust, false, ""},
        {"released with the box unchecked: nobody",
         [](ClickSlot& s) {
             s.take(ClickTool::Dust);
             s.release(ClickTool::Dust);
         },
         ClickTool::None, false, ""},
        {"unchecking the box releases the scatterogram",
         [](ClickSlot& s) {
             s.setScatterOnClick(true);
             s.setScatterOnClick(false);
         },
         ClickTool::None, false, "box on box off "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Slot for each case keeps ownership and the log from carrying over between rows.
        Slot s;
        c.steps(s.slot);
        EXPECT_EQ(s.slot.owner(), c.owner);
        EXPECT_EQ(s.slot.scatterOnClick(), c.box);
        EXPECT_EQ(s.log, c.log);
    }
}

TEST(ClickSlot, TheCheckedBoxKeepsTheClickForTheScatterogram) {
    Slot s;
    s.slot.setScatterOnClick(true);
    s.slot.take(ClickTool::Scatterogram);  // taking it again leaves the box checked
    s.slot.release(ClickTool::Scatterogram);  // given back while the box is checked: kept
    EXPECT_TRUE(s.slot.scatterOnClick());
    EXPECT_EQ(s.slot.owner(), ClickTool::Scatterogram);
    // Clearing the log leaves only the click's own entry to compare.
    s.log.clear();
    // click returns true once an owner has handled it. After the box is unchecked there is no
    // owner, and the same click returns false.
    EXPECT_TRUE(s.slot.click(3, 4));
    EXPECT_EQ(s.log, "scatter@3,4 ");
    s.slot.setScatterOnClick(false);
    EXPECT_FALSE(s.slot.click(3, 4));
}

}  // namespace
