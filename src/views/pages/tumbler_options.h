#pragma once

#include "model/catalog/tumbler_id.h"

#include <QList>
#include <QObject>
#include <QUuid>
#include <QWidget>

namespace tumblers {

// The option rows of one tumbler's page, chosen by the tumbler and bound to the store's and the
// clocks' settings. Each row follows what it reads by itself: a change of one setting refreshes
// the controls that show it, so hovers and open menus elsewhere survive. Rows that come and go
// with a setting (the menu bar's by its method, the quiet hours' sliders) are made once and shown
// or hidden.
class TumblerOptions : public QObject {
    Q_OBJECT
public:
    // The rows, made as children of `parent` for the page's options card; empty for tumblers
    // without options.
    static QList<QWidget*> rows(const TumblerID& id, QWidget* parent);

    // The "No mode" choice of the focus-mode list: made on first use, kept for the run, never stored.
    static QUuid noMode();
};

// The snow tumbler's rows: the wind preview, the kind cards, the amount, gusts, where it falls and
// whether it stops after the holidays.
class SnowOptions {
public:
    static QList<QWidget*> rows(QWidget* parent);
    // 7 January of this year as day and full month for the current locale ("7 January", "January 7").
    static QString seventhOfJanuary();
};

} // namespace tumblers
