#pragma once

#include "system/overlays/spotlight.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace tumblers {

// One screen of the spotlight: black strips round the soft hole image, repainted where they move.
class SpotlightView : public QWidget {
    Q_OBJECT
public:
    explicit SpotlightView(SpotlightWindow& spotlight, QWidget* parent = nullptr);

    // Paints the strips and the hole into a painter whose y runs down from the window's top edge.
    static void paintSpotlight(QPainter& painter, const SpotlightWindow& spotlight);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void moved();
    QRect covered() const;

    QPointer<SpotlightWindow> spotlight_;
    QRect last_;
};

std::unique_ptr<SpotlightWindows> makeSpotlightWindows();

} // namespace tumblers
