/*
 * Checks the two helpers behind change-aware setters: one assigns and emits the given signal only
 * if the value differs, the other assigns and returns whether it did.
 */
#include "support/notifying.h"

#include <QObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tumblers {
namespace {

class Holder : public QObject {
    Q_OBJECT
public:
    void setText(QString value) { setNotifying(*this, text_, std::move(value), &Holder::textChanged); }
    const QString& text() const { return text_; }

Q_SIGNALS:
    void textChanged();

private:
    QString text_;
};

TEST(NotifyingTest, SignalsOnlyARealChange)
{
    Holder holder;
    QSignalSpy spy(&holder, &Holder::textChanged);
    holder.setText(QStringLiteral("a"));
    // The same text again emits nothing, so the count stays at 1 until the text is cleared.
    holder.setText(QStringLiteral("a"));
    EXPECT_EQ(spy.count(), 1);
    holder.setText(QString());
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(holder.text(), QString());
}

TEST(NotifyingTest, AssignChangedAssignsAndTellsWhetherItDiffered)
{
    int field = 3;
    // Assigning 3 over 3 reports no change.
    EXPECT_FALSE(assignChanged(field, 3));
    EXPECT_TRUE(assignChanged(field, 4));
    EXPECT_EQ(field, 4);
}

} // namespace
} // namespace tumblers

#include "notifying_test.moc"
