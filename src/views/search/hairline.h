#pragma once

#include <QWidget>

namespace tumblers {

// A line 1 pt high across the offered width in the primary style at 8 % opacity.
class Hairline : public QWidget {
    Q_OBJECT
public:
    explicit Hairline(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tumblers
