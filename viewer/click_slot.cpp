/*
 * Keeps track of the one tool that owns the picture's click, plus the scatterogram box. take,
 * release and setScatterOnClick move ownership and keep the box in step: the box is cleared
 * whenever another tool takes the click. The previous owner's switchedOff hook runs when it is
 * displaced.
 */
#include "viewer/click_slot.h"

namespace tesmar {

void ClickSlot::setBox(bool checked) {
    // boxChanged fires only on a real change, so repeated sets do not notify.
    if (box_ == checked) return;
    box_ = checked;
    if (boxChanged) boxChanged(checked);
}

void ClickSlot::take(ClickTool tool) {
    const ClickTool previous = owner_;
    owner_ = tool;
    if (tool != ClickTool::Scatterogram) setBox(false);
    // The hook runs only on a real change of owner, so taking the click twice for the same tool
    // does not report it switched off.
    if (previous != tool && previous != ClickTool::None && tools_[index(previous)].switchedOff)
        tools_[index(previous)].switchedOff();
}

void ClickSlot::release(ClickTool tool) {
    if (owner_ != tool || tool == ClickTool::None) return;
    // A tool that is not the owner cannot take the click from the current one.
    owner_ = box_ ? ClickTool::Scatterogram : ClickTool::None;
}

void ClickSlot::setScatterOnClick(bool checked) {
    if (checked) {
        setBox(true);
        take(ClickTool::Scatterogram);
    } else {
        setBox(false);
        release(ClickTool::Scatterogram);
    }
}

bool ClickSlot::click(int x, int y) const {
    const auto& t = tools_[index(owner_)];
    // None has a slot too (index 0), so the owner test comes first.
    if (owner_ == ClickTool::None || !t.click) return false;
    t.click(x, y);
    return true;
}

}  // namespace tesmar
