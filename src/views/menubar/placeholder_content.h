#pragma once

#include <QWidget>

class QLineEdit;

namespace tumblers {

class PanelSearch;

// What the drop-down panel shows until its root view is there: a title and the search field.
class PlaceholderContent : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderContent(PanelSearch& search, QWidget* parent = nullptr);
    QLineEdit* field() const { return field_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PanelSearch& search_;
    QLineEdit* field_;
};

} // namespace tumblers
