// What the setup window's read of the whole device asked for, and which of it the window holds. A field
// shows the device's value only once the device's reply has filled it, which paints it read back; until
// then it shows the window's design, and the marks the window's layout left on its lists are the
// design's too, no one's edit. Such a field holds no value, and a write leaves it out. What the user
// gave a field (a mark of theirs, typed text) or a setup file (painted as loaded) is a value. A table
// block holds the device's words once its own reply came: any block's reply paints the whole table.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "config/Tables.h"
#include "forms/Fields.h"

namespace vx {

class AwaitedReplies {
public:
    // Nothing is awaited: the window was laid out anew, or a setup file gave it its values.
    void Reset() {
        parameters_.clear();
        blocks_.clear();
        designMarks_.clear();
    }
    // A read of the whole device asked for these parameters and table blocks (by address). The marks
    // standing on `fields` now are the layout's.
    void Asked(std::set<int> parameters, std::set<int> blocks, const std::vector<const Control*>& fields) {
        parameters_ = std::move(parameters);
        blocks_ = std::move(blocks);
        designMarks_.clear();
        for (const Control* c : fields)
            if (c->backColour() == ChangedColour)
                designMarks_.insert(c);
    }
    // A reply or the user gave the field a value: a mark it has or gets from now on is no longer the
    // layout's.
    void Given(const Control& c) { designMarks_.erase(&c); }
    // A reply filled the table block.
    void BlockReplied(int address) { blocks_.erase(address); }

    bool Awaits(int parameter) const { return parameters_.count(parameter) != 0; }
    bool AwaitsBlock(int address) const { return blocks_.count(address) != 0; }
    bool AwaitsAny() const { return !parameters_.empty() || !blocks_.empty(); }

    // Whether the field shows a value: read back, loaded from a file, marked by the user or typed into.
    bool ShowsValue(const Control& c) const {
        if (const auto* box = dynamic_cast<const TextBox*>(&c); box && box->typed())
            return true;
        const Colour colour = c.backColour();
        return colour == ReadBackColour || colour == FromFileColour ||
               (colour == ChangedColour && designMarks_.count(&c) == 0);
    }
    // A cell, or a table point, by its state: the layout leaves none of them marked.
    static bool ShowsValue(Colour cell) {
        return cell == ReadBackColour || cell == FromFileColour || cell == ChangedColour;
    }

private:
    std::set<int> parameters_, blocks_;
    std::set<const Control*> designMarks_;
};

} // namespace vx
