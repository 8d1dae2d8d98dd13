#include "kit/fixture.h"
#include "views/kit/sheet.h"
#include "views/kit/window_edge.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace tumblers {
namespace {

class SheetTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        window_ = std::make_unique<QWidget>(nullptr, Qt::Window);
        window_->setGeometry(100, 80, 900, 600);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    void TearDown() override
    {
        window_.reset();
        TumblersTest::TearDown();
    }

    // A sheet of a fixed size, as the editors are.
    QDialog* sheet(QSize size)
    {
        auto* made = new QDialog(window_.get());
        made->setFixedSize(size);
        return made;
    }

    QWidget* veil() const { return window_->findChild<QWidget*>(QStringLiteral("SheetVeil")); }

    std::unique_ptr<QWidget> window_;
};

// At the top of its window and centred across it; a sheet taller than the window leaves room for is cut
// to that height, and has it back when the window grows.
TEST_F(SheetTest, ASheetOpensAtTheTopOfItsWindowNoTallerThanItLeavesRoomFor)
{
    struct Case {
        int windowHeight;
        int sheetHeight;
        int shown;
    };
    for (const Case& c : {Case{600, 400, 400}, Case{600, 680, 576}, Case{800, 680, 680}}) {
        SCOPED_TRACE(c.windowHeight);
        SCOPED_TRACE(c.sheetHeight);
        window_->resize(900, c.windowHeight);
        QDialog* made = sheet(QSize(520, c.sheetHeight));
        presentSheet(made, window_.get());
        EXPECT_TRUE(made->isVisible());
        EXPECT_EQ(made->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(made->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(hasWindowEdge(made));
        EXPECT_EQ(sheetOver(window_.get()), made);
        EXPECT_EQ(made->geometry(), QRect(100 + (900 - 520) / 2, 80, 520, c.shown));
        made->reject();
        drain();
        EXPECT_EQ(sheetOver(window_.get()), nullptr);
        delete made;
    }

    window_->resize(900, 600);
    QDialog* made = sheet(QSize(520, 680));
    presentSheet(made, window_.get());
    EXPECT_EQ(made->height(), 576);
    window_->resize(900, 760);
    EXPECT_EQ(made->height(), 680);
    window_->resize(900, 560);
    EXPECT_EQ(made->height(), 536);
}

// The window is veiled, over all of it, while the sheet is up: the veil takes the clicks meant for the
// window and goes with the sheet.
TEST_F(SheetTest, TheWindowIsVeiledWhileTheSheetIsUp)
{
    QDialog* made = sheet(QSize(520, 400));
    presentSheet(made, window_.get());
    ASSERT_TRUE(veil());
    EXPECT_TRUE(veil()->isVisible());
    EXPECT_EQ(veil()->geometry(), window_->rect());
    EXPECT_FALSE(veil()->testAttribute(Qt::WA_TransparentForMouseEvents));
    window_->resize(900, 700);
    EXPECT_EQ(veil()->geometry(), window_->rect());
    made->accept();
    drain();
    EXPECT_EQ(veil(), nullptr);
}

// The sheet moves with its window; the window's closing rejects it.
TEST_F(SheetTest, TheSheetMovesWithItsWindowAndClosesWithIt)
{
    QDialog* made = sheet(QSize(520, 400));
    QSignalSpy finished(made, &QDialog::finished);
    presentSheet(made, window_.get());
    window_->move(300, 140);
    drain();
    EXPECT_EQ(made->geometry().topLeft(), window_->geometry().topLeft() + QPoint((900 - 520) / 2, 0));
    EXPECT_NE(window_->geometry().topLeft(), QPoint(100, 80));

    window_->close();
    drain();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    EXPECT_FALSE(made->isVisible());
    EXPECT_EQ(veil(), nullptr);
}

// A sheet destroyed while it is up (its window's pane going, say) takes its veil with it; the veil
// stops watching it when it hides, so that the events of its destruction (its children going) reach no
// one who reads it as a dialog.
TEST_F(SheetTest, ASheetDestroyedWhileUpTakesItsVeilWithIt)
{
    QDialog* made = sheet(QSize(520, 400));
    auto* field = new QWidget(made);
    field->setObjectName(QStringLiteral("SheetField"));
    presentSheet(made, window_.get());
    ASSERT_TRUE(veil());
    delete made;
    drain();
    EXPECT_EQ(veil(), nullptr);
    EXPECT_EQ(sheetOver(window_.get()), nullptr);
}

} // namespace
} // namespace tumblers
