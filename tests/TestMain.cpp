// Test entry: every test program runs with a real QApplication on the offscreen platform.
#include "platform/NumericLocale.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Pictures that tests read pixel by pixel must not depend on the fonts this machine happens to
    // have, nor on a scale the user's desktop asks for.
    setenv("FONTCONFIG_FILE", ZENTA_SOURCE_DIR "/tests/fonts.conf", 1);
    for (const char* scale : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                              "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_SCALE_FACTOR_ROUNDING_POLICY"})
        unsetenv(scale);
    // A test that needs a scaled screen starts a child of its own with ZENTA_TEST_SCALE.
    if (const char* scale = std::getenv("ZENTA_TEST_SCALE"))
        setenv("QT_SCALE_FACTOR", scale, 1);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    KeepNumbersInCLocale();
    return RUN_ALL_TESTS();
}
