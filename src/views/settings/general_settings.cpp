/*
 * Builds the general settings pane as a form of switches and pickers that read and write the
 * shared Preferences directly. The login switch differs: it works on a copy held by the pane and
 * passes changes on. Signals from Preferences refresh the other controls, so a change made
 * elsewhere shows here too. Two rows also come and go: the login error with its message, and the
 * button that resets learning with the chosen list order.
 */
#include "views/settings/general_settings.h"

#include "model/app/preferences.h"
#include "model/store/tumbler_store.h"
#include "support/localization.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/theme.h"
#include "views/settings/settings_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tumblers {

namespace {

// Lets a picker, which works with the index of a title, drive an enum preference by casting both
// ways. Picking the third title gives index 2 and stores E(2), so the titles passed to the picker
// must stand in the order of the enumerators' values, counted from 0.
template <class E>
Binding<int> enumBinding(std::function<E()> get, std::function<void(E)> set)
{
    return {[get] { return int(get()); }, [set](const int& index) { set(E(index)); }};
}

} // namespace

GeneralSettings::GeneralSettings(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GeneralSettings"));
    Preferences& preferences = Preferences::shared();
    // Read once; afterwards the switch keeps where the user put it.
    opensAtLogin_ = preferences.opensAtLogin();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    form_ = new GroupedForm(this);
    layout->addWidget(form_);

    FormSection* login = form_->addSection({});
    login_ = new SettingsSwitch(L("Open %1 at login").arg(QStringLiteral("Tumblers")),
                                {[this] { return opensAtLogin_; },
                                 [this](const bool& on) {
                                     // The getter reads this member, so the switch shows the
                                     // user's choice whatever Preferences reports afterwards; a
                                     // failure appears as text in the row below.
                                     opensAtLogin_ = on;
                                     Preferences::shared().setOpensAtLogin(on);
                                 }},
                                form_);
    login->addRow(login_);
    error_ = new QLabel(login);
    error_->setObjectName(QStringLiteral("LoginItemError"));
    error_->setWordWrap(true);
    error_->setFont(Theme::font(10, QFont::Normal));
    QPalette orange = error_->palette();
    // WindowText is the palette role a QLabel draws its text with.
    orange.setColor(QPalette::WindowText, QColor(255, 149, 0));
    error_->setPalette(orange);
    login->addRow(error_);
    // Shows an error that already exists when the pane is built, since the signal connected next
    // reports only later changes.
    showError();
    connect(&preferences, &Preferences::loginItemErrorChanged, this, [this] { showError(); });

    FormSection* looks = form_->addSection({}, L("The dropdown and the palette. Glass lets the desktop show through, blurred."));
    auto* appearance = new SettingsPicker(
        SettingsPicker::Style::menu, {L("Dark"), L("Light"), L("Same as the Mac")},
        enumBinding<Preferences::Appearance>([] { return Preferences::shared().appearance(); },
                                             [](Preferences::Appearance value) { Preferences::shared().setAppearance(value); }));
    // picker() looks pickers up by this name, so it has to be the same localized text as the row's
    // label.
    appearance->setAccessibleName(L("Appearance"));
    looks->addLabeledRow(L("Appearance"), appearance);
    // The preference is a bool, so the index is mapped by hand: Glass stands first, true reads as
    // 0 and index 0 writes true. Swapping the titles alone would invert the setting.
    auto* background = new SettingsPicker(SettingsPicker::Style::segmented, {L("Glass"), L("Solid")},
                                          {[] { return Preferences::shared().glass() ? 0 : 1; },
                                           [](const int& index) { Preferences::shared().setGlass(index == 0); }});
    background->setAccessibleName(L("Background"));
    looks->addLabeledRow(L("Background"), background);

    FormSection* dropdown = form_->addSection(L("The dropdown"));
    auto* layoutPicker = new SettingsPicker(
        SettingsPicker::Style::segmented, {L("List"), L("Tiles")},
        enumBinding<Preferences::Layout>([] { return Preferences::shared().layout(); },
                                         [](Preferences::Layout value) { Preferences::shared().setLayout(value); }));
    layoutPicker->setAccessibleName(L("Show as"));
    dropdown->addLabeledRow(L("Show as"), layoutPicker);
    compact_ = new SettingsSwitch(L("Compact"),
                                  {[] { return Preferences::shared().compact(); },
                                   [](const bool& on) { Preferences::shared().setCompact(on); }},
                                  form_);
    dropdown->addRow(compact_);
    auto* order = new SettingsPicker(
        SettingsPicker::Style::menu, {L("What you reach for"), L("The order you set")},
        enumBinding<Preferences::ListOrder>([] { return Preferences::shared().listOrder(); },
                                            [](Preferences::ListOrder value) { Preferences::shared().setListOrder(value); }));
    order->setAccessibleName(L("Order"));
    dropdown->addLabeledRow(L("Order"), order);
    relearn_ = new SettingsButton(L("Start Learning Again"), 28);
    relearn_->setObjectName(QStringLiteral("StartLearningAgain"));
    // A row of its own lets the stretch keep the button at its natural width, and gives
    // showRelearn() one widget to hide along with its margins.
    auto* relearnRow = new QWidget;
    auto* relearnLayout = new QHBoxLayout(relearnRow);
    relearnLayout->setContentsMargins(0, 4, 0, 4);
    relearnLayout->addWidget(relearn_);
    relearnLayout->addStretch(1);
    dropdown->addRow(relearnRow);
    connect(relearn_, &QAbstractButton::clicked, this, [] {
        TumblerStore& store = TumblerStore::shared();
        // The reach is emptied before smartOrder() is asked, so the order shown next is taken from
        // the store as it stands after the reset.
        store.setReach({});
        store.setShownOrder(store.smartOrder());
    });
    // Has to follow the layout calls above, because showRelearn() finds the row as the button's
    // parent.
    showRelearn();
    // Changes made elsewhere show at once.
    connect(&preferences, &Preferences::listOrderChanged, this, [this, order] {
        order->refresh();
        showRelearn();
    });
    // The control itself is the receiver here and in the lines below, so each connection ends when
    // its control is destroyed, although Preferences is shared.
    connect(&preferences, &Preferences::appearanceChanged, appearance, &SettingsPicker::refresh);
    connect(&preferences, &Preferences::glassChanged, background, &SettingsPicker::refresh);
    connect(&preferences, &Preferences::layoutChanged, layoutPicker, &SettingsPicker::refresh);
    connect(&preferences, &Preferences::compactChanged, compact_->toggle(), &SwitchToggle::refresh);
}

// Searches all nested children and compares accessible names, so `label` must be the localized
// text. Gives null when no picker has that name.
SettingsPicker* GeneralSettings::picker(const QString& label) const
{
    for (SettingsPicker* picker : findChildren<SettingsPicker*>()) {
        if (picker->accessibleName() == label)
            return picker;
    }
    return nullptr;
}

void GeneralSettings::showError()
{
    const auto& error = Preferences::shared().loginItemError();
    error_->setText(error.value_or(QString()));
    // Without an error the label is hidden as well as emptied, so no blank line of text stays
    // under the switch.
    error_->setVisible(error.has_value());
}

void GeneralSettings::showRelearn()
{
    // Resetting what was learned is offered only while the smart order is in use; with the user's
    // own order the whole row is hidden, not just the button.
    relearn_->parentWidget()->setVisible(Preferences::shared().listOrder() == Preferences::ListOrder::smart);
}

} // namespace tumblers
