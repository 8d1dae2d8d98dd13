// Shared test main: a QApplication on the offscreen platform around the whole run.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tumblers"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
