#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

namespace tumblers {

// An installed app's icon by its bundle identifier, drawn at `size` points: the icon the workspace gives
// for where the app is installed; the generic app icon when it is not installed.
class AppIcon : public QWidget {
    Q_OBJECT
public:
    AppIcon(const QString& bundleID, qreal size, QWidget* parent = nullptr);
    const QString& bundleID() const { return bundleID_; }
    // The icon of the app with that identifier.
    static QIcon icon(const QString& bundleID);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString bundleID_;
    qreal size_;
    QIcon icon_;
};

} // namespace tumblers
