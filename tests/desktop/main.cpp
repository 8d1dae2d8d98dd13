#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv)
{
    // The suite's own processes (the app, Xvfb, xdotool) run under QProcess, which wants an application.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
