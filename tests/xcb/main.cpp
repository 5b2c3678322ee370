// The real-paint tests need one QApplication on a real X server: unlike the GUI tests they never
// fall back to the offscreen platform, which paints nothing to a screen and so hides repaint loops.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarn KIV Editor"));
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr,
                     "xcb_tests: runs on the xcb platform only (got \"%s\"); start it through "
                     "tests/xcb/run_under_xvfb.sh\n",
                     qPrintable(QGuiApplication::platformName()));
        return 1;
    }
    // The caret of a focused text box is the one repaint that comes by design while nobody acts
    // (twice a second); without it an idle window must not paint at all.
    QApplication::setCursorFlashTime(0);
    return RUN_ALL_TESTS();
}
