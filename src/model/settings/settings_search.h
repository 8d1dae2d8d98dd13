#pragma once

#include "model/settings/settings_section.h"

#include <QList>
#include <QString>

namespace tumblers::SettingsSearch {

// One phrase of the settings window, tied to the section that holds it.
struct Entry {
    SettingsSection section;
    QString title;
    // The section's raw value, "/" and the title.
    QString id() const;
    bool operator==(const Entry&) const = default;
};

// The index: each section's own title, then the phrases of each section; built afresh on each read.
QList<Entry> entries();
// The entries whose title or section title holds every space-separated word, ranked: titles that
// begin with the first word, then titles holding every word, then the rest; stable, without
// duplicates.
QList<Entry> results(const QString& query);
// Case, accents and width set aside, for matching.
QString fold(const QString& text);

} // namespace tumblers::SettingsSearch
