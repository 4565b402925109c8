#pragma once
// The picture's click belongs to at most one tool at a time. Tools take it and give it back
// through this slot; the "scatterogram on click" box takes it for the scatterogram and gets
// it back whenever the owner releases it while the box is checked.

#include <array>
#include <functional>

namespace tesmar {

enum class ClickTool { None, Scatterogram, Dust, Transect, Glass, Droplet, Profile };

class ClickSlot {
  public:
    // What a tool does with a click (picture position), and how it shows that it is off when
    // another tool takes the click (a caption back to "Dust", say).
    struct Tool {
        std::function<void(int x, int y)> click;
        std::function<void()> switchedOff;
    };
    void install(ClickTool tool, Tool handlers) { tools_[index(tool)] = std::move(handlers); }

    // `tool` owns the click from now. The box is unchecked unless the scatterogram takes it;
    // the previous owner is told it is off.
    void take(ClickTool tool);
    // Only the owner gives the click back: to the scatterogram while the box is checked, else
    // to nobody.
    void release(ClickTool tool);
    // The box: checking it takes the click for the scatterogram; unchecking releases it.
    void setScatterOnClick(bool checked);
    bool scatterOnClick() const { return box_; }
    ClickTool owner() const { return owner_; }
    // Runs the owner's click; false when nobody owns it.
    bool click(int x, int y) const;
    // Told whenever the box changes, so the desktop shows it.
    std::function<void(bool checked)> boxChanged;

  private:
    static std::size_t index(ClickTool t) { return static_cast<std::size_t>(t); }
    void setBox(bool checked);
    std::array<Tool, 7> tools_{};
    ClickTool owner_ = ClickTool::None;
    bool box_ = false;
};

}  // namespace tesmar
