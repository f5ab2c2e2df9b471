// The widget bindings: widgets mirror their fields, user edits go through the field's setter so its
// handler runs once, and showing a value never echoes back as an edit.
#include "forms/FieldBindingView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace vx {
namespace {

struct BindingTest : ::testing::Test {
    QWidget window; // a parent, so fields may hide and show their widgets
    int runs = 0;
    std::function<void()> count = [this] { ++runs; };
};

TEST_F(BindingTest, LabelMirrorsCaptionStateAndColour) {
    auto* w = new QLabel(&window);
    Label f;
    // The literal is split so the hex escape ends after BA; written as one string, the escape
    // would also take the following C as a hex digit.
    f.setCaption("Temp \xBA"
                 "C");
    // Binding happens after the caption is set, so the first check shows that the widget takes the
    // field's current state at bind time. Every check after that shows that later setter calls
    // keep updating the widget.
    BindLabel(w, f);
    EXPECT_EQ(w->text(), QString::fromUtf8("Temp \u00BAC"));
    // This literal is split for the same reason: 'a' is also a hex digit and would join the
    // escape.
    f.setCaption("\xE7"
                 "a");
    EXPECT_EQ(w->text(), QString::fromUtf8("\u00E7a"));
    f.setEnabled(false);
    EXPECT_FALSE(w->isEnabled());
    f.setVisible(false);
    EXPECT_TRUE(w->isHidden());
    f.setVisible(true);
    EXPECT_FALSE(w->isHidden());
    // The tooltip goes through the same byte-to-Unicode conversion as the caption. As the expected
    // string shows, this byte does not become U+0080.
    f.setTooltip("\x80");
    EXPECT_EQ(w->toolTip(), QString::fromUtf8("\u20AC"));
    // The arguments are left, top, width and height, as the QRect comparison shows.
    f.move(10, 20, 30, 40);
    EXPECT_EQ(w->geometry(), QRect(10, 20, 30, 40));
    // Colours are packed with red in the low byte, as the Bgr test shows, yet the palette holds
    // QColor(255, 0, 0): the binding reorders the bytes. It also turns on autoFillBackground,
    // without which a QLabel does not paint its Window role.
    f.setBackColour(Bgr(255, 0, 0));
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_TRUE(w->autoFillBackground());
    f.setForeColour(Bgr(0, 0, 255));
    EXPECT_EQ(w->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

// A focus request is acted on only when it is made on a field that is already bound. Later changes
// to the field do not repeat it.
TEST_F(BindingTest, FocusRequestsAreCarriedOutOnce) {
    auto* a = new QLineEdit(&window);
    auto* b = new QLineEdit(&window);
    TextBox fa, fb;
    fa.requestFocus(); // made before binding: not carried out later
    BindTextBox(a, fa);
    BindTextBox(b, fb);
    // The window must be shown and active, otherwise hasFocus stays false whatever setFocus does.
    // processEvents delivers the pending focus events before the checks.
    window.show();
    QApplication::setActiveWindow(&window);
    b->setFocus();
    QApplication::processEvents();
    fa.setText("x"); // an unrelated change does not move the focus
    EXPECT_TRUE(b->hasFocus());
    // A request made after binding moves the focus at once, from b to a.
    fa.requestFocus();
    EXPECT_TRUE(a->hasFocus());
}

// When no colour was ever set on the field, binding leaves the style's Button colour in place
// rather than writing a default over it.
TEST_F(BindingTest, UntouchedColourKeepsTheStyle) {
    auto* w = new QPushButton(&window);
    QColor styleButton = w->palette().color(QPalette::Button);
    Button f;
    BindButton(w, f);
    EXPECT_EQ(w->palette().color(QPalette::Button), styleButton);
}

// A form colours its controls before its view binds them (a load marks what it chose): every kind
// of field shows the colours it already has, and keeps following them.
TEST_F(BindingTest, ColoursGivenBeforeBindingShowFromTheStart) {
    // The three colours are distinct, so the checks can tell background from foreground and the
    // first background from the later one.
    const Colour pink = Bgr(255, 192, 192), blue = Bgr(0, 0, 255), green = Bgr(0, 160, 0);
    Label label;
    TextBox text;
    ListBox list;
    CheckBox check;
    OptionButton option;
    Button button;
    Frame frame;
    // Each case reaches its field through the Control base and creates and binds its widget only
    // when bind() is called. This lets the loop set colours before any widget exists.
    struct Case {
        const char* kind;
        Control& field;
        std::function<QWidget*()> bind;
    };
    const Case cases[] = {
        {"label", label,
         [&] {
             auto* w = new QLabel(&window);
             BindLabel(w, label);
             return w;
         }},
        {"text box", text,
         [&] {
             auto* w = new QLineEdit(&window);
             BindTextBox(w, text);
             return w;
         }},
        {"list", list,
         [&] {
             auto* w = new QComboBox(&window);
             BindListBox(w, list);
             return w;
         }},
        {"check box", check,
         [&] {
             auto* w = new QCheckBox(&window);
             BindCheckBox(w, check);
             return w;
         }},
        {"option button", option,
         [&] {
             auto* w = new QRadioButton(&window);
             BindOptionButton(w, option);
             return w;
         }},
        {"button", button,
         [&] {
             auto* w = new QPushButton(&window);
             BindButton(w, button);
             return w;
         }},
        {"frame", frame,
         [&] {
             auto* w = new QGroupBox(&window);
             BindFrame(w, frame);
             return w;
         }},
    };
    // Colours are set first and the widget is bound afterwards. All three background roles are
    // checked, because different widget kinds paint from Window, Base or Button.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        c.field.setBackColour(pink);
        c.field.setForeColour(blue);
        QWidget* w = c.bind();
        // Comparing name() strings prints readable hex colours when a check fails, and it ignores
        // alpha.
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
            EXPECT_EQ(w->palette().color(role).name().toStdString(), ToQColor(pink).name().toStdString())
                << role;
        EXPECT_EQ(w->palette().color(QPalette::WindowText).name().toStdString(),
                  ToQColor(blue).name().toStdString());
        // A change made after binding must still reach the widget; Base is checked as one sample
        // role.
        c.field.setBackColour(green);
        EXPECT_EQ(w->palette().color(QPalette::Base).name().toStdString(),
                  ToQColor(green).name().toStdString());
    }
}

// Setting text from code runs onChange once (runs 1) and fills the widget; filling the widget must
// not count as a second edit.
TEST_F(BindingTest, TextBoxEditsRunTheHandlerOnceAndCodeDoesNotEcho) {
    auto* w = new QLineEdit(&window);
    TextBox f;
    f.onChange = count;
    BindTextBox(w, f);

    f.setText("14.57");
    EXPECT_EQ(w->text(), "14.57");
    EXPECT_EQ(runs, 1);

    w->setText(QString::fromUtf8("12\u00BA"));
    // QLineEdit::setText does not emit textEdited, so the test emits that signal by hand to stand
    // in for typing.
    emit w->textEdited(w->text());
    // The field stores the typed text in its single-byte form.
    EXPECT_EQ(f.text(), "12\xBA");
    EXPECT_EQ(runs, 2);

    // A character outside the code page is kept as the field keeps it.
    w->setText(QString::fromUtf8("a\u4E2D"));
    emit w->textEdited(w->text());
    // The character that cannot be mapped is stored as '?', and the widget is rewritten to show
    // what the field kept. This still counts as one handler run (runs 3).
    EXPECT_EQ(f.text(), "a?");
    EXPECT_EQ(w->text(), "a?");
    EXPECT_EQ(runs, 3);

    // locked and maxLength are plain members. setText("x") is called after assigning them, so the
    // widget is checked after the binding has refreshed it.
    f.locked = true;
    f.maxLength = 5;
    f.setText("x");
    EXPECT_TRUE(w->isReadOnly());
    EXPECT_EQ(w->maxLength(), 5);
}

// For a QTextEdit, the change that setPlainText makes is taken as the user's edit: the field
// follows and the handler runs. No hand-emitted signal is needed here.
TEST_F(BindingTest, MultiLineTextBox) {
    auto* w = new QTextEdit(&window);
    TextBox f;
    f.onChange = count;
    BindTextBox(w, f);
    f.setText("line 1\r\nline 2");
    EXPECT_EQ(runs, 1);
    w->setPlainText("typed");
    EXPECT_EQ(f.text(), "typed");
    EXPECT_EQ(runs, 2);
}

// The field is locked before binding, and the widget shows it as read-only. Appended text goes to
// the end, and each CRLF in the field shows as a single newline.
TEST_F(BindingTest, MultiLineTextBoxTakesAppendsAtTheEnd) {
    auto* w = new QTextEdit(&window);
    TextBox f;
    f.onChange = count;
    f.locked = true;
    BindTextBox(w, f);
    f.setText("first\r\n");
    f.appendText("second 20\xBA\r\n");
    f.appendText("third");
    EXPECT_EQ(w->toPlainText(), QString::fromUtf8("first\nsecond 20\u00BA\nthird"));
    EXPECT_TRUE(w->isReadOnly());
    // Three runs are counted: one setText and two appendText calls. The widget's own change
    // signals add none.
    EXPECT_EQ(runs, 3); // showing the additions never echoes back as an edit
    // setText replaces everything that was appended before.
    f.setText("fresh");
    EXPECT_EQ(w->toPlainText(), "fresh");
}

TEST_F(BindingTest, ComboFollowsItemsAndChoice) {
    auto* w = new QComboBox(&window);
    ListBox f;
    f.onClick = count;
    // The items are set before binding, so BindListBox copies them in. With nothing chosen yet,
    // the combo's index is -1.
    f.setItems({"Essence", "Diesel", "GPL"});
    BindListBox(w, f);
    EXPECT_EQ(w->count(), 3);
    EXPECT_EQ(w->currentIndex(), -1);

    // Choosing from code selects the row and runs onClick once.
    f.setListIndex(1);
    EXPECT_EQ(w->currentIndex(), 1);
    EXPECT_EQ(runs, 1);

    // activated is the Qt signal for a choice made by the user; the test emits it by hand.
    emit w->activated(2); // the user's choice
    EXPECT_EQ(f.listIndex(), 2);
    EXPECT_EQ(f.text(), "GPL");
    EXPECT_EQ(runs, 2);

    // clear empties both the field and the combo, with no handler run.
    f.clear();
    EXPECT_EQ(w->count(), 0);
    EXPECT_EQ(runs, 2);
}

// A list's design text on its text line looks like a chosen item, not like a greyed hint.
TEST_F(BindingTest, ComboTextLineLooksLikeAChosenItem) {
    auto* unchosen = new QComboBox(&window);
    auto* chosen = new QComboBox(&window);
    ListBox designText, item;
    designText.setItems({"Standard", "Gasoline"});
    // The design text matches no item, so the index stays -1 and the text line shows only that
    // text.
    designText.setText("Fuel Type");
    item.setItems({"Fuel Type"});
    item.setListIndex(0);
    BindListBox(unchosen, designText);
    BindListBox(chosen, item);
    // Both combos are given the same size, so their grabbed images can be compared pixel for
    // pixel.
    for (QComboBox* w : {unchosen, chosen})
        w->setGeometry(0, 0, 200, 30);
    // If a row were chosen here, the image comparison would prove nothing, so the test stops.
    ASSERT_EQ(unchosen->currentIndex(), -1);
    // Identical images mean the unchosen design text is drawn in the same colour as a real chosen
    // item.
    EXPECT_EQ(unchosen->grab().toImage(), chosen->grab().toImage());
}

TEST_F(BindingTest, ListWidgetFollowsItemsAndChoice) {
    auto* w = new QListWidget(&window);
    ListBox f;
    f.onClick = count;
    f.setItems({"a", "b"});
    BindListBox(w, f);
    EXPECT_EQ(w->count(), 2);
    f.setListIndex(0);
    EXPECT_EQ(w->currentRow(), 0);
    EXPECT_EQ(runs, 1);
    // Here setCurrentRow stands in for the user's choice and feeds back into the field. This
    // counts as the second run.
    w->setCurrentRow(1);
    EXPECT_EQ(f.listIndex(), 1);
    EXPECT_EQ(runs, 2);
}

TEST_F(BindingTest, CheckBoxShowsGreyAndClicksToggle) {
    auto* w = new QCheckBox(&window);
    CheckBox f;
    f.onClick = count;
    BindCheckBox(w, f);
    // The value 2 is shown as PartiallyChecked. Each click then moves the value from grey to 1 and
    // then to 0, and runs the handler. That gives three runs: the setValue call plus two clicks.
    f.setValue(2);
    EXPECT_EQ(w->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(runs, 1);
    w->click();
    EXPECT_EQ(f.value(), 1);
    EXPECT_EQ(w->checkState(), Qt::Checked);
    w->click();
    EXPECT_EQ(f.value(), 0);
    EXPECT_EQ(w->checkState(), Qt::Unchecked);
    EXPECT_EQ(runs, 3);
}

TEST_F(BindingTest, OptionButtonsFollowTheirGroup) {
    auto* wa = new QRadioButton(&window);
    auto* wb = new QRadioButton(&window);
    OptionGroup g;
    OptionButton a, b;
    a.join(g), b.join(g);
    // Only b counts runs, so a.setValue(true) adds nothing to runs. Each click on wb adds one.
    b.onClick = count;
    BindOptionButton(wa, a);
    BindOptionButton(wb, b);
    a.setValue(true);
    EXPECT_TRUE(wa->isChecked());
    // The click reaches both fields through the group: b becomes set, a is cleared, and wa shows
    // as unchecked.
    wb->click();
    EXPECT_TRUE(b.value());
    EXPECT_FALSE(a.value());
    EXPECT_FALSE(wa->isChecked());
    EXPECT_TRUE(wb->isChecked());
    wb->click(); // clicking a set button keeps it set and runs its handler again
    EXPECT_TRUE(wb->isChecked());
    EXPECT_TRUE(b.value());
    EXPECT_EQ(runs, 2);
}

TEST_F(BindingTest, ScrollBarBothWays) {
    auto* w = new QScrollBar(Qt::Horizontal, &window);
    ScrollBar f;
    f.onChange = count;
    f.setRange(0, 100);
    BindScrollBar(w, f);
    f.setValue(40);
    EXPECT_EQ(w->value(), 40);
    EXPECT_EQ(runs, 1);
    // A move made on the widget comes back as the field's value and runs its handler.
    w->setValue(30);
    EXPECT_EQ(f.value(), 30);
    EXPECT_EQ(runs, 2);
    // The reversed range is shown with its limits kept in order, 0 to 100, and the widget's
    // appearance inverted.
    f.setRange(100, 0); // counts down as the thumb moves right
    EXPECT_TRUE(w->invertedAppearance());
    EXPECT_EQ(w->minimum(), 0);
    EXPECT_EQ(w->maximum(), 100);
}

TEST_F(BindingTest, ProgressBarStatusPanelAndFrame) {
    auto* bar = new QProgressBar(&window);
    ProgressBar p;
    BindProgressBar(bar, p);
    p.setValue(250); // beyond the range: shown full, not refused
    // The widget is clamped to 100, the top of its range, rather than left unchanged.
    EXPECT_EQ(bar->value(), 100);

    auto* panel = new QLabel(&window);
    StatusPanel s;
    BindStatusPanel(panel, s);
    s.setText("COM3 (/dev/ttyUSB2)");
    EXPECT_EQ(panel->text(), "COM3 (/dev/ttyUSB2)");

    auto* box = new QGroupBox(&window);
    Frame fr;
    fr.setCaption("CAN");
    BindFrame(box, fr);
    EXPECT_EQ(box->title(), "CAN");
}

TEST_F(BindingTest, ButtonMenuAndToolbarClicks) {
    auto* w = new QPushButton(&window);
    Button b;
    b.onClick = count;
    b.setCaption("&Write");
    BindButton(w, b);
    // The '&' is passed through unchanged, so Qt draws the mnemonic itself.
    EXPECT_EQ(w->text(), "&Write");
    w->click();
    EXPECT_EQ(runs, 1);
    b.setEnabled(false);
    EXPECT_FALSE(w->isEnabled());

    QAction menuAction(&window);
    MenuItem m;
    m.onClick = count;
    m.setCaption("Expert");
    BindMenuItem(&menuAction, m);
    m.setChecked(true);
    EXPECT_TRUE(menuAction.isChecked());
    menuAction.trigger(); // Qt would uncheck it; the handler decides
    EXPECT_EQ(runs, 2);
    // After trigger the action is still checked: the binding restores the field's checked state,
    // which only the handler may change.
    EXPECT_TRUE(menuAction.isChecked());
    m.setVisible(false);
    EXPECT_FALSE(menuAction.isVisible());

    QAction toolAction(&window);
    ToolbarButton t("Setup");
    t.onClick = count;
    t.setCaption("Setup");
    int askedImage = -1;
    // The callback receives the image index and returns the icon. Returning an empty QIcon keeps
    // the test free of image resources.
    BindToolbarButton(&toolAction, t, [&](int i) {
        askedImage = i;
        return QIcon();
    });
    t.setImage(4);
    EXPECT_EQ(askedImage, 4);
    // The tooltip is taken from the caption.
    EXPECT_EQ(toolAction.toolTip(), "Setup");
    toolAction.trigger();
    EXPECT_EQ(runs, 3);
}

// The field's selection counts from 1 and QTabBar's index from 0, so selected 2 matches index 1. A
// fresh binding shows index 0, that is, selected 1.
TEST_F(BindingTest, TabStripSelectionIsOneBased) {
    auto* w = new QTabBar(&window);
    TabStrip f;
    f.tabs = {"CAN", "Output", "Heater"};
    f.onClick = count;
    BindTabStrip(w, f);
    EXPECT_EQ(w->count(), 3);
    EXPECT_EQ(w->currentIndex(), 0);
    f.setSelected(2);
    EXPECT_EQ(w->currentIndex(), 1);
    EXPECT_EQ(runs, 1);
    // Setting index 2 on the widget gives the field selected 3 and runs the handler.
    w->setCurrentIndex(2);
    EXPECT_EQ(f.selected(), 3);
    EXPECT_EQ(runs, 2);
    // Highlighted tab 1, counted from 1, is widget tab 0. Its text colour must now differ from tab
    // 1's.
    f.setHighlighted(1, true);
    EXPECT_NE(w->tabTextColor(0), w->tabTextColor(1));
}

TEST_F(BindingTest, GridCellsTextColourAlignmentAndCurrentCell) {
    auto* w = new QTableWidget(&window);
    Grid f;
    // Size and text are set before binding, and the table takes both.
    f.resize(2, 3);
    f.setText(0, 0, "Canal");
    BindGrid(w, f);
    EXPECT_EQ(w->rowCount(), 2);
    EXPECT_EQ(w->columnCount(), 3);
    EXPECT_EQ(w->item(0, 0)->text(), "Canal");

    // Changes made after binding update the cell's item: text converted to Unicode, colour
    // reordered into RGB, Right turned into right plus vertically centred, and editing turned off.
    f.setText(1, 2, "12\xBA");
    f.setCellColour(1, 2, Bgr(255, 192, 203));
    f.setCellAlign(1, 2, Align::Right);
    QTableWidgetItem* item = w->item(1, 2);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QString::fromUtf8("12\u00BA"));
    EXPECT_EQ(item->background().color(), QColor(255, 192, 203));
    EXPECT_EQ(item->textAlignment(), static_cast<int>(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_FALSE(item->flags() & Qt::ItemIsEditable);

    f.setColWidth(1, 1200);
    // 1200 twips show as 80 pixels, which means 15 twips to a pixel here.
    EXPECT_EQ(w->columnWidth(1), 80); // twips to pixels

    f.setCurrent(1, 1);
    EXPECT_EQ(w->currentRow(), 1);
    EXPECT_EQ(w->currentColumn(), 1);
    // Moving the table's current cell feeds the row and column back into the field.
    w->setCurrentCell(0, 2);
    EXPECT_EQ(f.row(), 0);
    EXPECT_EQ(f.col(), 2);

    // Growing the table keeps the items that were already in place.
    f.resize(3, 3);
    EXPECT_EQ(w->rowCount(), 3);
    EXPECT_EQ(w->item(1, 2)->text(), QString::fromUtf8("12\u00BA"));
}

TEST_F(BindingTest, FieldOutlivingItsWidgetIsHarmless) {
    Label label;
    Grid grid;
    grid.resize(1, 1);
    {
        // The parent and both widgets are destroyed at the closing brace. The setters below run
        // with no widget left.
        QWidget parent;
        BindLabel(new QLabel(&parent), label);
        BindGrid(new QTableWidget(&parent), grid);
    }
    label.setCaption("after");
    grid.setText(0, 0, "after");
    grid.resize(2, 2);
    grid.setText(1, 1, "new cell");
    // The fields go on as fields: their own state holds what was set after the widgets went.
    EXPECT_EQ(label.caption(), "after");
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.cols(), 2);
    EXPECT_EQ(grid.text(0, 0), "after");
    EXPECT_EQ(grid.text(1, 1), "new cell");
}

} // namespace
} // namespace vx
