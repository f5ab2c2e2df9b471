// Test main for skin tests: one QApplication for the whole binary, on the offscreen platform, with the
// one face every window is measured in, loaded from the Debian package the build installs
// (fonts-dejavu-core), so that sizes come out the same on every machine.
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include "forms/TextFitView.h"
#include "support/SkinFonts.h"

namespace vx::test {

bool LoadTestFaces() {
    for (const char* file : {kTestFaceFile, kTestBoldFaceFile}) {
        const QString path = QString::fromLatin1(file);
        if (!QFile::exists(path) || QFontDatabase::addApplicationFont(path) < 0) {
            std::fprintf(stderr, "skin tests: cannot load %s; install the fonts-dejavu-core package\n", file);
            return false;
        }
    }
    return true;
}

void UseTestFace(int stretch) {
    ChooseDesignFace(QString::fromLatin1(kTestFace), stretch);
    QFont f(QString::fromLatin1(kTestFace), 9);
    f.setStretch(stretch);
    QApplication::setFont(f);
}

} // namespace vx::test

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (!vx::test::LoadTestFaces())
        return 1;
    vx::test::UseTestFace(100);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
