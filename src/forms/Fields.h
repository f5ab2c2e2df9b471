// The field kinds that every form model is made of. A field holds what a window shows of a control;
// its setters run the form's handler when the value really changes, exactly as a user's action
// would, and tell the skin (one observer per field) to mirror the change.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

// Colours are BGR numbers (0x00BBGGRR), as the files and the device tools exchange them.
using Colour = std::uint32_t;
constexpr Colour Bgr(int r, int g, int b) {
    return static_cast<Colour>((b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF));
}
namespace colours {
constexpr Colour White = 0xFFFFFF;
constexpr Colour Black = 0x000000;
constexpr Colour ButtonFace = 0xF0F0F0; // the system's button face
constexpr Colour WindowBackground = 0xFFFFFF;
} // namespace colours

enum class Align { Left, Centre, Right };

// What every control carries. Changing any of it notifies the skin; none of it runs a handler.
class Control {
public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control() = default;

    // Set by the skin: called after any change of this field, from code or from the user.
    std::function<void()> observer;

    Colour backColour() const { return back_; }
    bool enabled() const { return enabled_; }
    bool visible() const { return visible_; }
    const std::string& caption() const { return caption_; }
    const std::string& tooltip() const { return tooltip_; }
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Colour foreColour() const { return fore_; }
    int fontSize() const { return fontSize_; }

    void setBackColour(Colour c) { change(back_, c); }
    void setForeColour(Colour c) { change(fore_, c); }
    void setEnabled(bool e) { change(enabled_, e); }
    void setVisible(bool v) { change(visible_, v); }
    void setCaption(std::string c) { change(caption_, std::move(c)); }
    void setTooltip(std::string t) { change(tooltip_, std::move(t)); }
    void setFontSize(int s) { change(fontSize_, s); }
    // Asks the skin to give this control the keyboard focus. A request, not a state: each call counts.
    void requestFocus() {
        ++focusRequests_;
        notify();
    }
    unsigned focusRequests() const { return focusRequests_; }
    void setLeft(int v) { change(left_, v); }
    void setTop(int v) { change(top_, v); }
    void setWidth(int v) { change(width_, v); }
    void setHeight(int v) { change(height_, v); }
    void move(int left, int top, int width, int height) {
        bool any = left != left_ || top != top_ || width != width_ || height != height_;
        left_ = left, top_ = top, width_ = width, height_ = height;
        if (any)
            notify();
    }

protected:
    void notify() {
        if (observer)
            observer();
    }
    template <typename T, typename U> bool change(T& field, U&& value) {
        if (field == value)
            return false;
        field = std::forward<U>(value);
        notify();
        return true;
    }

private:
    Colour back_ = colours::White;
    Colour fore_ = colours::Black;
    bool enabled_ = true;
    bool visible_ = true;
    std::string caption_;
    std::string tooltip_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    int fontSize_ = 0; // 0: the skin's default
    unsigned focusRequests_ = 0;
};

// How a text box splits its text into lines, as a plain-text box shows them: CR LF, a lone CR and a
// lone LF each end one. PastLineEnd gives the place just past the first line end at or after `from`
// (npos when none follows); CountLineEnds counts the line ends from `from` on, where a LF right after
// a CR at `from - 1` belongs to that CR's line end.
size_t PastLineEnd(std::string_view text, size_t from);
size_t CountLineEnds(std::string_view text, size_t from = 0);

// A form's event handler; empty until the form assigns it. Re-entry is the caller's concern: a timer
// drops a tick while its handler runs (TimerField::fire), other events may nest as a user's would.
class Handler {
public:
    Handler() = default;
    explicit Handler(std::function<void()> f) : fn_(std::move(f)) {}
    Handler& operator=(std::function<void()> f) {
        fn_ = std::move(f);
        return *this;
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    void operator()() {
        if (fn_)
            fn_();
    }

private:
    std::function<void()> fn_;
};

class Label : public Control {};
class Frame : public Control {};

class Button : public Control {
public:
    Handler onClick;
    // The user pressed it (or code calls it as the user would).
    void click() {
        if (enabled())
            onClick();
    }
};

class TextBox : public Control {
public:
    Handler onChange;
    const std::string& text() const { return text_; }
    // Runs onChange when the text really changes. Text put here by code (a load, a reply, a file, a
    // rule) is no longer the user's typing.
    void setText(std::string t) {
        typed_ = false;
        ++revision_;
        if (change(text_, std::move(t)))
            onChange();
    }
    // For the rare places that must not run the handler; say why at the call.
    void setTextSilently(std::string t) {
        typed_ = false;
        ++revision_;
        change(text_, std::move(t));
    }
    // The user's own edit, as the skin hands it on: runs onChange as setText does, and the text counts
    // as typed until code sets it again.
    void typeText(std::string t) {
        if (t == text_)
            return;
        if (!typed_)
            shown_ = text_;
        typed_ = true;
        ++revision_;
        change(text_, std::move(t));
        onChange();
    }
    bool typed() const { return typed_; }
    // Counts every text put here, by code or typed, also one that equals the text shown: a value the
    // field was given stays the field's value only while the revision it was given at is the last.
    unsigned revision() const { return revision_; }
    // The user's entry was taken: it is what the field shows from now on.
    void keepTyped() { typed_ = false; }
    // The user's entry was refused: the field shows again what it showed when the typing began (the
    // text code put there last, or an entry taken since), blank if it was blank.
    void giveBack() {
        if (typed_)
            setText(shown_);
    }
    // The keyboard left the field: `check` judges only text the user typed there. A value loaded from
    // the device, a file or the window's load is not the user's to be refused or cut; it stays as
    // loaded, and no box stops the click that moved the keyboard on.
    void leave(const std::function<void()>& check) {
        if (typed_ && check)
            check();
    }
    // Adds to the end and runs onChange. A log that grows line by line costs only the new part,
    // here and in the skin, which sees the added length in appended() while it mirrors the change.
    void appendText(const std::string& more) {
        if (more.empty())
            return;
        typed_ = false;
        ++revision_;
        text_ += more;
        appended_ = more.size();
        notify();
        appended_ = 0;
        onChange();
    }
    size_t appended() const { return appended_; }
    // Drops the first `lines` lines (each ended as PastLineEnd says) and runs onChange; returns how
    // many went. A log that keeps its newest lines uses it; the skin sees the count in droppedLines()
    // while it mirrors the change, and removes as many lines from its own start.
    size_t dropLines(size_t lines) {
        size_t end = 0, dropped = 0;
        while (dropped < lines) {
            size_t next = PastLineEnd(text_, end);
            if (next == std::string::npos)
                break;
            end = next;
            ++dropped;
        }
        if (dropped == 0)
            return 0;
        typed_ = false;
        ++revision_;
        text_.erase(0, end);
        droppedLines_ = dropped;
        notify();
        droppedLines_ = 0;
        onChange();
        return dropped;
    }
    size_t droppedLines() const { return droppedLines_; }
    bool locked = false;
    int maxLength = 0;

private:
    std::string text_;
    bool typed_ = false;
    unsigned revision_ = 0;
    std::string shown_; // while typed_: the text before the typing began
    size_t appended_ = 0;
    size_t droppedLines_ = 0;
};

// A text box that shows a device's word converted, by a conversion that may not give the word back
// (the heater's RPM threshold, through channel 1's coefficients, which the program holds and the device
// does not). The word stays the field's value while the field holds the text it was shown with; once
// any other text is put there (typed, a file, the design's text, even the same text again), the field
// holds only its text.
class WordTextBox : public TextBox {
public:
    void showWord(std::uint32_t word, std::string text) {
        setText(std::move(text));
        word_ = word;
        shownAt_ = revision();
    }
    std::optional<std::uint32_t> wordShown() const {
        if (shownAt_ && *shownAt_ == revision())
            return word_;
        return std::nullopt;
    }

private:
    std::uint32_t word_ = 0;
    std::optional<unsigned> shownAt_;
};

// A list or combo box: items, a position (-1 for none) and a text.
//
// A list may also show a device's code as its choice, where the code is held in another form than its
// choice is written as (an erased protocol shown as the protocol it stands for, a bit timing shown as
// the standard rate it gives). The code stays the list's value while the list holds the choice it was
// shown with; once the list is given any position or text since (chosen, even the item it shows, a
// file, a rule), its choice is its only value.
class ListBox : public Control {
public:
    Handler onClick;
    const std::vector<std::string>& items() const { return items_; }
    int listIndex() const { return index_; }
    const std::string& text() const { return text_; }
    int count() const { return static_cast<int>(items_.size()); }

    void setItems(std::vector<std::string> items) {
        ++revision_;
        items_ = std::move(items);
        if (index_ >= count()) {
            index_ = -1;
            text_.clear();
        }
        notify();
    }
    void addItem(std::string item) {
        ++revision_;
        items_.push_back(std::move(item));
        notify();
    }
    void clear() {
        ++revision_;
        items_.clear();
        index_ = -1;
        text_.clear();
        notify();
    }
    // A new position runs onClick, as the user's choice would. Positions outside the list are refused.
    bool setListIndex(int i) {
        if (i < -1 || i >= count())
            return false;
        ++revision_;
        if (i == index_)
            return true;
        index_ = i;
        text_ = i >= 0 ? items_[static_cast<size_t>(i)] : std::string();
        notify();
        onClick();
        return true;
    }
    // A combo's edit text; setting it selects the matching item, if any, without running onClick.
    void setText(std::string t) {
        ++revision_;
        int match = -1;
        for (int k = 0; k < count() && match < 0; ++k)
            if (items_[static_cast<size_t>(k)] == t)
                match = k;
        bool changed = t != text_ || match != index_;
        text_ = std::move(t);
        index_ = match;
        if (changed)
            notify();
    }

    // The device's code behind the choice the list shows now.
    void showCode(std::uint32_t code) {
        code_ = code;
        codeShownAt_ = revision_;
    }
    std::optional<std::uint32_t> codeShown() const {
        if (codeShownAt_ && *codeShownAt_ == revision_)
            return code_;
        return std::nullopt;
    }

private:
    std::vector<std::string> items_;
    int index_ = -1;
    std::string text_;
    unsigned revision_ = 0;
    std::uint32_t code_ = 0;
    std::optional<unsigned> codeShownAt_;
};

// 0 unchecked, 1 checked, 2 greyed.
class CheckBox : public Control {
public:
    Handler onClick;
    int value() const { return value_; }
    bool checked() const { return value_ == 1; }
    void setValue(int v) {
        if (change(value_, v))
            onClick();
    }

private:
    int value_ = 0;
};

class OptionButton;
// The option buttons of one frame: exactly one of them is set.
class OptionGroup {
public:
    void add(OptionButton& b) { members_.push_back(&b); }
    const std::vector<OptionButton*>& members() const { return members_; }

private:
    std::vector<OptionButton*> members_;
};

class OptionButton : public Control {
public:
    Handler onClick;
    bool value() const { return value_; }
    void join(OptionGroup& g) {
        group_ = &g;
        g.add(*this);
    }
    // Setting true always runs onClick (also when already set) and clears the group's others without
    // running theirs; setting false runs nothing.
    void setValue(bool v);

private:
    friend class OptionGroup;
    void clearSilently() {
        if (value_) {
            value_ = false;
            notify();
        }
    }
    bool value_ = false;
    OptionGroup* group_ = nullptr;
};

inline void OptionButton::setValue(bool v) {
    if (!v) {
        if (value_) {
            value_ = false;
            notify();
        }
        return;
    }
    if (group_)
        for (OptionButton* o : group_->members())
            if (o != this)
                o->clearSilently();
    if (!value_) {
        value_ = true;
        notify();
    }
    onClick();
}

class ScrollBar : public Control {
public:
    Handler onChange;
    int value() const { return value_; }
    int min() const { return min_; }
    int max() const { return max_; }
    void setRange(int min, int max) {
        min_ = min;
        max_ = max;
        notify();
    }
    // A new value in code runs onChange, as a user's scroll does.
    void setValue(int v) {
        if (change(value_, v))
            onChange();
    }

private:
    int value_ = 0, min_ = 0, max_ = 32767;
};

class ProgressBar : public Control {
public:
    int value() const { return value_; }
    void setValue(int v) { change(value_, v); }
    int min = 0, max = 100;

private:
    int value_ = 0;
};

class StatusPanel : public Control {
public:
    const std::string& text() const { return text_; }
    void setText(std::string t) { change(text_, std::move(t)); }

private:
    std::string text_;
};

class MenuItem : public Control {
public:
    Handler onClick;
    bool checked() const { return checked_; }
    void setChecked(bool c) { change(checked_, c); }
    void click() {
        if (enabled())
            onClick();
    }

private:
    bool checked_ = false;
};

class ToolbarButton : public Control {
public:
    explicit ToolbarButton(std::string key = {}) : key(std::move(key)) {}
    std::string key;
    int image() const { return image_; }
    void setImage(int i) { change(image_, i); }
    Handler onClick;
    void click() {
        if (enabled())
            onClick();
    }

private:
    int image_ = 0;
};

class TabStrip : public Control {
public:
    Handler onClick;
    std::vector<std::string> tabs;
    int selected() const { return selected_; } // 1-based, as the windows count tabs
    bool highlighted(int tab) const {
        return tab >= 1 && tab <= static_cast<int>(highlighted_.size()) &&
               highlighted_[static_cast<size_t>(tab - 1)];
    }
    void setSelected(int tab) {
        if (change(selected_, tab))
            onClick();
    }
    void setHighlighted(int tab, bool on) {
        if (tab < 1)
            return;
        if (highlighted_.size() < static_cast<size_t>(tab))
            highlighted_.resize(static_cast<size_t>(tab), false);
        if (highlighted_[static_cast<size_t>(tab - 1)] != on) {
            highlighted_[static_cast<size_t>(tab - 1)] = on;
            notify();
        }
    }

private:
    int selected_ = 1;
    std::vector<bool> highlighted_;
};

// A grid of text cells with a colour and an alignment each, and a current cell.
class Grid : public Control {
public:
    struct Cell {
        std::string text;
        Colour back = colours::White;
        Align align = Align::Left;
    };
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // Cells keep their row and column: a window that adds a column keeps what the others show.
    void resize(int rows, int cols) {
        rows = rows < 0 ? 0 : rows;
        cols = cols < 0 ? 0 : cols;
        std::vector<Cell> cells(static_cast<size_t>(rows) * static_cast<size_t>(cols));
        for (int r = 0; r < rows && r < rows_; ++r)
            for (int c = 0; c < cols && c < cols_; ++c)
                cells[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] =
                    std::move(cells_[index(r, c)]);
        cells_ = std::move(cells);
        rows_ = rows;
        cols_ = cols;
        colWidths_.resize(static_cast<size_t>(cols_), 0);
        notify();
    }
    bool inRange(int r, int c) const { return r >= 0 && c >= 0 && r < rows_ && c < cols_; }
    // Out-of-range cells read as empty and ignore writes: a grid with fewer rows for a lower user
    // level must not turn a decoder's write into a crash.
    const Cell& cell(int r, int c) const {
        static const Cell empty;
        return inRange(r, c) ? cells_[index(r, c)] : empty;
    }
    const std::string& text(int r, int c) const { return cell(r, c).text; }
    Colour cellColour(int r, int c) const { return cell(r, c).back; }
    void setText(int r, int c, std::string t) {
        if (inRange(r, c) && cells_[index(r, c)].text != t) {
            cells_[index(r, c)].text = std::move(t);
            notifyCell(r, c);
        }
    }
    void setCellColour(int r, int c, Colour col) {
        if (inRange(r, c) && cells_[index(r, c)].back != col) {
            cells_[index(r, c)].back = col;
            notifyCell(r, c);
        }
    }
    void setCellAlign(int r, int c, Align a) {
        if (inRange(r, c) && cells_[index(r, c)].align != a) {
            cells_[index(r, c)].align = a;
            notifyCell(r, c);
        }
    }
    int colWidth(int c) const { return c >= 0 && c < cols_ ? colWidths_[static_cast<size_t>(c)] : 0; }
    void setColWidth(int c, int w) {
        if (c >= 0 && c < cols_ && colWidths_[static_cast<size_t>(c)] != w) {
            colWidths_[static_cast<size_t>(c)] = w;
            notify();
        }
    }
    int row() const { return row_; }
    int col() const { return col_; }
    void setCurrent(int r, int c) {
        if (r != row_ || c != col_) {
            row_ = r;
            col_ = c;
            notify();
        }
    }
    // Set by the skin for single-cell updates; falls back to the whole-field observer.
    std::function<void(int, int)> cellObserver;

private:
    size_t index(int r, int c) const {
        return static_cast<size_t>(r) * static_cast<size_t>(cols_) + static_cast<size_t>(c);
    }
    void notifyCell(int r, int c) {
        if (cellObserver)
            cellObserver(r, c);
        else
            notify();
    }
    int rows_ = 0, cols_ = 0, row_ = 0, col_ = 0;
    std::vector<Cell> cells_;
    std::vector<int> colWidths_;
};

// A timer of a window. The skin runs a real timer while it is enabled and calls fire() on each tick;
// tests call fire() directly. A tick that arrives while the previous one still runs (inside a message
// box) is dropped, and setting the interval it already has does not restart it.
class TimerField : public Control {
public:
    Handler onTick;
    bool isEnabled() const { return enabled(); }
    int interval() const { return interval_; }
    void setInterval(int ms) { change(interval_, ms); }
    // Incremented on every real (re)start, so the skin knows when to restart its timer.
    unsigned generation() const { return generation_; }
    void start() {
        ++generation_;
        if (!enabled())
            setEnabled(true);
        else
            notify();
    }
    void stop() { setEnabled(false); }
    bool running() const { return running_; }
    void fire() {
        if (running_ || !enabled())
            return;
        running_ = true;
        struct Reset {
            bool& r;
            ~Reset() { r = false; }
        } reset{running_};
        onTick();
    }

private:
    int interval_ = 0;
    unsigned generation_ = 0;
    bool running_ = false;
};

} // namespace vx
