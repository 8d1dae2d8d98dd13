#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace tumblers::platform {

// The weight of a system symbol's lines.
enum class SymbolWeight { regular, medium, semibold, bold };

// Whether the system has a symbol image of that name.
bool hasSystemSymbol(const QString& name);

// Draws the system symbol `name` at `pointSize`, centred in `frame`, in `color` with hierarchical
// rendering (secondary parts in the same colour at a lower opacity). Draws nothing and returns false
// for a name the system does not know.
bool drawSystemSymbol(QPainter& painter, const QString& name, const QRectF& frame, qreal pointSize,
                      SymbolWeight weight, const QColor& color);

} // namespace tumblers::platform
