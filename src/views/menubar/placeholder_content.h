#pragma once

#include <QWidget>

class QLineEdit;

namespace tumblers {

class PanelSearch;

// A title and a search field: what the palette's window shows until the palette's own views are there.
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
