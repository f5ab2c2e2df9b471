// The second-generation setup window on screen: no fuel frame, heater delay or fast mode; the ratio on
// the window itself to the right, under the table and above the time frame; the four read and write
// buttons between the heater frame and the table column; every text whole under the test font and one
// half as large again, also in an 800 x 600 window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "config/ChannelTable.h"
#include "setup/VexiSetupView.h"
#include "support/SkinFonts.h"
#include "support/TestProgram.h"

namespace vx {
namespace {

// Registers the test face file only once, since the id is static, and checks that it loaded. It
// returns that face at 9 points times the scale, so a scale of 1.5 gives 13.5 points.
QFont TestFont(double scale) {
    static const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(test::kTestFaceFile));
    EXPECT_GE(id, 0) << "fonts-dejavu-core is not installed";
    QFont f(QString::fromUtf8(test::kTestFace));
    f.setPointSizeF(9 * scale);
    return f;
}

// A widget's rectangle in the window's contents.
QRect In(const QWidget* contents, const QWidget* w) {
    // Keeps the widget's size and maps only its top-left corner into the contents widget, so
    // rectangles of widgets nested at any depth can be compared in one coordinate space.
    return QRect(w->mapTo(contents, QPoint(0, 0)), w->size());
}

// Returns the first descendant whose caption matches exactly, or nullptr when none does.
template <typename T> T* Find(const QWidget* root, const QString& text) {
    for (T* w : root->findChildren<T*>()) {
        // A group box has a title() and no text(), so the branch is chosen at compile time and the
        // text() call is never built for QGroupBox.
        if constexpr (std::is_same_v<T, QGroupBox>) {
            if (w->title() == text)
                return w;
        } else {
            if (w->text() == text)
                return w;
        }
    }
    return nullptr;
}

TEST(SecondGenerationSetupView, RatioAndButtonsTakeTheirDesignPlaces) {
    // Two scales, two device types and two window sizes give eight runs, each with a new program
    // and view.
    for (double scale : {1.0, 1.5}) {
        for (const char* type : {"QX2", "QXA"}) {
            for (bool small : {false, true}) {
                SCOPED_TRACE(std::string(type) + " scale " + std::to_string(scale) +
                             (small ? " 800x600" : ""));
                // The application font is set before the view is built, so its widgets take the
                // font and its size.
                QApplication::setFont(TestFont(scale));
                test::TestProgram t(SecondGenerationEdition());
                Program& p = t.program;
                p.link.device.ChooseType(type);
                p.shared.UserLevel = 3;
                // Rows 1 to 13 of the channel table are filled with their default lines before
                // Form_Load reads them.
                for (int k = 1; k <= 13; ++k)
                    ParseChannelLine(p, k, DefaultChannelLine(k));
                p.setup.Form_Load();
                VexiSetupView view(p);
                view.show();
                // The resize comes after show, and processEvents lets the layout settle before any
                // geometry is read.
                if (small)
                    view.resize(800, 600);
                QApplication::processEvents();
                const QWidget* contents = view.contentsWidget();

                // Every visible frame must lie wholly inside the contents and be no shorter than
                // its minimum size hint, so none is cut off.
                int frames = 0;
                for (const QGroupBox* frame : contents->findChildren<QGroupBox*>())
                    if (frame->isVisible()) {
                        ++frames;
                        EXPECT_TRUE(contents->rect().contains(In(contents, frame)))
                            << frame->title().toStdString();
                        EXPECT_GE(frame->height(), frame->minimumSizeHint().height())
                            << frame->title().toStdString();
                    }
                EXPECT_EQ(frames, 5) << "CAN, output, table, heater and time";
                EXPECT_FALSE(Find<QGroupBox>(contents, "Fuel Type")->isVisible());
                EXPECT_FALSE(Find<QCheckBox>(contents, "Fast Mode")->isVisible());
                EXPECT_FALSE(Find<QLabel>(contents, "Delay")->isVisible());

                QLineEdit* ratio = Find<QLineEdit>(contents, "14.57");
                QLabel* ratioLabel = Find<QLabel>(contents, "Stoichiometric");
                ASSERT_TRUE(ratio && ratioLabel);
                EXPECT_TRUE(ratio->isVisible());
                EXPECT_TRUE(ratioLabel->isVisible());
                EXPECT_EQ(ratio->parentWidget(), contents) << "on the window itself";
                // A width at least the text's horizontal advance means the label and the value are
                // shown whole.
                EXPECT_GE(ratioLabel->width(),
                          ratioLabel->fontMetrics().horizontalAdvance(ratioLabel->text()));
                EXPECT_GE(ratio->width(), ratio->fontMetrics().horizontalAdvance(ratio->text()));

                const QRect heater = In(contents, Find<QGroupBox>(contents, "Heater setup"));
                const QRect table = In(contents, Find<QGroupBox>(contents, "Vout=f(Richness)"));
                const QRect time = In(contents, Find<QGroupBox>(contents, "Time SETUP"));
                const QRect r = In(contents, ratio), l = In(contents, ratioLabel);
                // The label starts at or right of the table's left edge and ends before the edit
                // begins; the edit lies below the table and above the time frame.
                EXPECT_GE(l.left(), table.left());
                EXPECT_LT(l.right(), r.left());
                EXPECT_GT(r.top(), table.bottom());
                EXPECT_LT(r.bottom(), time.top());
                EXPECT_GE(time.left(), table.left());

                QRect buttons[4];
                const char* captions[] = {"Read selected cells", "Write selected cells", "Read all",
                                          "Write all"};
                for (int k = 0; k < 4; ++k) {
                    QPushButton* b = Find<QPushButton>(contents, captions[k]);
                    ASSERT_TRUE(b) << captions[k];
                    buttons[k] = In(contents, b);
                    // Each button lies right of the heater frame, left of the table, and not above
                    // the heater's top edge, and is at least as wide as its size hint.
                    EXPECT_GT(buttons[k].left(), heater.right()) << captions[k];
                    EXPECT_LT(buttons[k].right(), table.left()) << captions[k];
                    EXPECT_GE(buttons[k].top(), heater.top()) << captions[k];
                    EXPECT_GE(b->width(), b->sizeHint().width()) << captions[k];
                }
                // The four buttons form two columns: read selected is left of write selected, read
                // all is under read selected, and each column shares one left edge.
                EXPECT_LT(buttons[0].right(), buttons[1].left());
                EXPECT_LT(buttons[0].bottom(), buttons[2].top());
                EXPECT_EQ(buttons[0].left(), buttons[2].left());
                EXPECT_EQ(buttons[1].left(), buttons[3].left());
                p.setup.Form_Unload();
            }
        }
    }
    // The base test font is restored at scale 1, so later tests in the same process do not inherit
    // the larger font.
    QApplication::setFont(TestFont(1));
}

} // namespace
} // namespace vx
