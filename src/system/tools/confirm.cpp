/*
 * Puts a yes-or-no question to the user, either through a modal alert or through an answerer set
 * in its place. The hook and the answerer live in function-local statics, and both are emptied by
 * callbacks registered with Shared::onReset.
 */
#include "system/tools/confirm.h"

#include "support/localization.h"
#include "support/shared.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tumblers {

namespace {
Confirm::Answerer& answerer()
{
    static Confirm::Answerer current;
    // A static's initializer runs once, at the first call, so the reset callback is registered a
    // single time however often the accessor is used.
    static const bool registered = [] {
        Shared::onReset([] { current = nullptr; });
        return true;
    }();
    Q_UNUSED(registered);
    return current;
}
std::function<void()>& hook()
{
    static std::function<void()> current;
    static const bool registered = [] {
        Shared::onReset([] { current = nullptr; });
        return true;
    }();
    Q_UNUSED(registered);
    return current;
}
} // namespace

void Confirm::beforeAsking(std::function<void()> before)
{
    hook() = std::move(before);
}

void Confirm::answerWith(Answerer answer)
{
    answerer() = std::move(answer);
}

bool Confirm::ask(const QString& message, const QString& detail, const QString& button)
{
    // The hook comes before the answerer is looked at, so it runs for answered questions too.
    if (hook())
        hook()();
    if (answerer())
        return answerer()(message, detail, button);

    QMessageBox alert;
    alert.setIcon(QMessageBox::Warning);
    alert.setText(message);
    alert.setInformativeText(detail);
    QPushButton* confirm = alert.addButton(button, QMessageBox::AcceptRole);
    alert.addButton(L("Cancel"), QMessageBox::RejectRole);
    alert.setDefaultButton(confirm);
    QApplication::setActiveWindow(&alert);
    alert.activateWindow();
    alert.exec();
    // Compares the button itself, so Cancel and Escape both give false.
    return alert.clickedButton() == confirm;
}

} // namespace tumblers
