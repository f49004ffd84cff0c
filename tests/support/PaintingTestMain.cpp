#include <QGuiApplication>

#include <gtest/gtest.h>

// Tests that measure and paint text (the report engine) need a GUI application
// but no widget: fonts and painting on the offscreen platform. A test folder
// compiles this file in, so the core test main is not linked.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
