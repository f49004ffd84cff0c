#include "TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

// Widget tests on the offscreen platform, also when the executable is run by
// hand, so no window ever opens.
int main(int argc, char **argv)
{
    UseTestEnvironment();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
