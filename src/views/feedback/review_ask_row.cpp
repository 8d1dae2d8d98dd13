#include "views/feedback/review_ask_row.h"

#include "model/app/preferences.h"
#include "platform/apps/process_info.h"
#include "support/localization.h"
#include "system/preferences/prefs.h"
#include "views/kit/buttons.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"

#include <QHBoxLayout>

namespace tumblers {

ReviewAskRow::ReviewAskRow(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new TextView(L("Enjoying Tumblers?"), Theme::font(12, QFont::DemiBold), TextView::Style::secondary,
                                false, this));
    row->addStretch();
    auto* write = new PillButton(L("Write a Review"), {}, false, this);
    auto* later = new PillButton(L("Not Now"), {}, false, this);
    row->addWidget(write);
    row->addWidget(later);
    setFixedHeight(30);
    connect(write, &QAbstractButton::clicked, this, [this] {
        Prefs::set(QStringLiteral("reviewSent"), true, platform::appDomain());
        Q_EMIT answered();
    });
    connect(later, &QAbstractButton::clicked, this, [this] {
        const qint64 major = Brand::version().section(QLatin1Char('.'), 0, 0).toLongLong();
        Prefs::set(QStringLiteral("reviewAskDismissedMajor"), major, platform::appDomain());
        Q_EMIT answered();
    });
}

} // namespace tumblers
