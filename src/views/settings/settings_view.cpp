#include "views/settings/settings_view.h"

#include "model/app/preferences.h"
#include "support/notification_center.h"
#include "support/notification_names.h"
#include "views/editors/custom_switch_section.h"
#include "views/editors/modes_settings.h"
#include "views/editors/rules_settings.h"
#include "views/editors/shortcut_settings.h"
#include "views/kit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace tumblers {

SettingsView::SettingsView(Section section, QWidget* parent) : QWidget(parent), section_(section), history_{section}
{
    setObjectName(QStringLiteral("SettingsView"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    sidebar_ = new QListWidget(this);
    sidebar_->setObjectName(QStringLiteral("SettingsSidebar"));
    sidebar_->setFixedWidth(200);
    sidebar_->setFrameShape(QFrame::NoFrame);
    sidebar_->setSpacing(2);
    sidebar_->setStyleSheet(QStringLiteral("QListWidget { background: palette(alternate-base); padding: 4px 8px; outline: 0; }"
                                           "QListWidget::item { padding: 5px 8px; border-radius: 6px; }"
                                           "QListWidget::item:selected { background: palette(highlight);"
                                           " color: palette(highlighted-text); }"));
    sidebar_->setAccessibleName(QStringLiteral("Sections"));
    for (const Section item : allSettingsSections())
        sidebar_->addItem(title(item));
    sidebar_->setCurrentRow(int(allSettingsSections().indexOf(section_)));
    auto* version = new QLabel(QStringLiteral("Tumblers ") + Brand::version(), this);
    version->setObjectName(QStringLiteral("SettingsVersion"));
    version->setContentsMargins(16, 8, 0, 12);
    version->setAutoFillBackground(true);
    version->setBackgroundRole(QPalette::AlternateBase);
    version->setForegroundRole(QPalette::PlaceholderText);
    auto* side = new QVBoxLayout;
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(0);
    side->addWidget(sidebar_, 1);
    side->addWidget(version);
    layout->addLayout(side);

    auto* pane = new QVBoxLayout;
    pane->setContentsMargins(28, 20, 28, 20);
    heading_ = new QLabel(title(section_), this);
    heading_->setObjectName(QStringLiteral("SettingsHeading"));
    heading_->setFont(Theme::font(20, QFont::Bold, Theme::Design::standard));
    pane->addWidget(heading_);
    pane_ = pane;
    layout->addLayout(pane, 1);
    showBody();

    connect(sidebar_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < allSettingsSections().size())
            setSection(allSettingsSections().at(row));
    });
    NotificationCenter::defaultCenter().observe(NotificationName::showSettingsSection, this,
                                                [this](const Notification& note) {
                                                    if (note.object.canConvert<Section>())
                                                        setSection(note.object.value<Section>());
                                                });
}

void SettingsView::setSection(Section section)
{
    if (section_ == section)
        return;
    section_ = section;
    history_.append(section);
    sidebar_->setCurrentRow(int(allSettingsSections().indexOf(section)));
    heading_->setText(title(section));
    showBody();
    Q_EMIT sectionChanged(section);
}

void SettingsView::showBody()
{
    if (body_) {
        pane_->removeWidget(body_);
        body_->hide();
        body_->deleteLater();
        body_ = nullptr;
    } else if (pane_->count() > 1) {
        delete pane_->takeAt(1);
    }
    if (section_ == Section::modes)
        body_ = new ModesSettings(this);
    if (section_ == Section::rules)
        body_ = new RulesSettings(this);
    if (section_ == Section::shortcuts)
        body_ = new ShortcutSettings(this);
    if (section_ == Section::switches)
        body_ = new CustomSwitchSection(this);
    if (body_)
        pane_->addWidget(body_, 1);
    else
        pane_->addStretch(1);
}

} // namespace tumblers
