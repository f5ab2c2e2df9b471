// Number text under a user's language that writes "," as the decimal point: the program's own texts,
// and what a bound text box shows and hands back, keep ".".
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>
#include <locale.h>
#include <string>

#include "base/NumberText.h"
#include "forms/FieldBindingView.h"
#include "forms/Fields.h"

namespace vx {
namespace {

// Switches Qt and the C library to German for one test. A system without the German locale
// fails the test rather than let it pass untried: generate it (locale-gen de_DE.UTF-8).
class GermanLocale : public ::testing::Test {
protected:
    void SetUp() override {
        oldQt_ = QLocale();
        if (const char* old = std::setlocale(LC_ALL, nullptr))
            oldC_ = old;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        bool german = false;
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
            if (std::setlocale(LC_ALL, name)) {
                german = true;
                break;
            }
        ASSERT_TRUE(german) << "the C library has no German locale: run locale-gen for de_DE.UTF-8";
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    void TearDown() override {
        QLocale::setDefault(oldQt_);
        std::setlocale(LC_ALL, oldC_.c_str());
    }

private:
    QLocale oldQt_;
    std::string oldC_ = "C";
};

TEST_F(GermanLocale, NumbersKeepThePoint) {
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    const std::pair<double, const char*> cases[] = {
        {0.5, " .5"}, {-0.5, "-.5"}, {14.57, " 14.57"}, {-2.5e17, "-2.5E+17"}, {1e-5, " 1E-05"}};
    for (auto [value, text] : cases) {
        EXPECT_EQ(NumberText(value), text);
        EXPECT_DOUBLE_EQ(LeadingNumber(text), value) << text;
    }
    EXPECT_DOUBLE_EQ(LeadingNumber("1,5"), 1);
}

TEST_F(GermanLocale, BoundTextBoxShowsAndReturnsTheProgramsText) {
    TextBox field;
    QLineEdit edit;
    BindTextBox(&edit, field);
    field.setText(NumberText(-12.25));
    EXPECT_EQ(edit.text(), QStringLiteral("-12.25"));
    edit.setText(QStringLiteral(" .75"));
    emit edit.textEdited(edit.text());
    EXPECT_EQ(field.text(), " .75");
    EXPECT_DOUBLE_EQ(LeadingNumber(field.text()), 0.75);
}

} // namespace
} // namespace vx
