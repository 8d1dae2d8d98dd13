#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

namespace tumblers {

// An installed app's icon by its bundle identifier, `size` points square: the icon the workspace gives
// for where the app is installed; nothing, and no room, when no installed app has that identifier.
class AppIcon : public QWidget {
    Q_OBJECT
public:
    AppIcon(const QString& bundleID, qreal size, QWidget* parent = nullptr);
    const QString& bundleID() const { return bundleID_; }
    bool isEmpty() const { return icon_.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString bundleID_;
    qreal size_;
    QIcon icon_;
};

} // namespace tumblers
