#pragma once

#include "system/apps/default_browser.h"
#include "system/preferences/dock_prefs.h"

#include <QList>
#include <QWidget>

class QAbstractButton;

namespace tumblers {

class RowCard;
class TextView;

// The name of a Dock edge as the lists and menus show it: "Left", "Bottom", "Right".
QString dockEdgeTitle(DockPrefs::Edge edge);

// One row of a choice list: an icon, the label and, on the current choice, a tick. The current row and
// every row while the choice is under way ignore clicks.
class ChoiceRow : public QWidget {
    Q_OBJECT
public:
    ChoiceRow(QWidget* icon, const QString& label, QWidget* parent = nullptr);
    QString label() const { return label_; }
    void setCurrent(bool current);
    bool isCurrent() const { return current_; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString label_;
    bool current_ = false;
    qreal hover_ = 0;
};

// The installed browsers with the default ticked; a click makes another one the default. The list is
// read again each time it comes on screen; the hint about Accessibility shows while the app is not
// trusted, checked each time the list is drawn.
class BrowserList : public QWidget {
    Q_OBJECT
public:
    explicit BrowserList(QWidget* parent = nullptr);
    const QList<ChoiceRow*>& rows() const { return rows_; }
    TextView* hint() const { return hint_; }
    // Reads the installed browsers again.
    void reload();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QList<DefaultBrowser::Browser> browsers_;
    RowCard* card_ = nullptr;
    QList<ChoiceRow*> rows_;
    TextView* hint_;
};

// The three edges the Dock can sit on, always Left, Bottom, Right, with the current one ticked.
class DockEdgeList : public QWidget {
    Q_OBJECT
public:
    explicit DockEdgeList(QWidget* parent = nullptr);
    const QList<ChoiceRow*>& rows() const { return rows_; }

private:
    void follow();
    QList<ChoiceRow*> rows_;
};

} // namespace tumblers
