#include "views/editors/hotkey_recorder.h"

#include "support/localization.h"
#include "views/kit/buttons.h"

#include <QHBoxLayout>

namespace tumblers {

namespace {
constexpr quint16 escapeKey = 53;
constexpr quint64 heldKeys = 0x20000 | 0x40000 | 0x80000 | 0x100000; // Shift, Control, Option, Command
}

HotkeyRecorder::HotkeyRecorder(HotkeyCenter::Target target, QWidget* parent)
    : QWidget(parent), target_(std::move(target))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    record_ = new PillButton(QString(), QString(), false, this);
    remove_ = new PillButton(L("Remove"), QString(), false, this);
    row->addWidget(record_);
    row->addWidget(remove_);
    connect(record_, &QAbstractButton::clicked, this, [this] { setRecording(!isRecording()); });
    connect(remove_, &QAbstractButton::clicked, this, [this] {
        setRecording(false);
        HotkeyCenter::shared().set(std::nullopt, target_);
    });
    connect(&HotkeyCenter::shared(), &HotkeyCenter::bindingsChanged, this, &HotkeyRecorder::follow);
    follow();
}

HotkeyRecorder::~HotkeyRecorder()
{
    setRecording(false);
}

QAbstractButton* HotkeyRecorder::recordButton() const
{
    return record_;
}

QAbstractButton* HotkeyRecorder::removeButton() const
{
    return remove_;
}

QString HotkeyRecorder::title() const
{
    if (isRecording())
        return L("Press keys…");
    if (const auto bound = HotkeyCenter::shared().binding(target_))
        return bound->parts().join(QString());
    return L("Record");
}

void HotkeyRecorder::setRecording(bool recording)
{
    if (recording == isRecording())
        return;
    if (recording) {
        monitor_ = platform::EventMonitors::addLocal(platform::eventMask::keyDown,
                                                     [this](const platform::MonitoredEvent& event) {
                                                         record(event);
                                                         return false;
                                                     });
    } else {
        platform::EventMonitors::remove(*monitor_);
        monitor_.reset();
    }
    follow();
}

void HotkeyRecorder::record(const platform::MonitoredEvent& event)
{
    if (event.keyCode == escapeKey && (event.modifierFlags & heldKeys) == 0) {
        setRecording(false);
        return;
    }
    const auto hotkey = Hotkey::fromEvent(event);
    if (!hotkey)
        return;
    setRecording(false);
    HotkeyCenter::shared().set(hotkey, target_);
}

void HotkeyRecorder::follow()
{
    record_->setText(title());
    record_->updateGeometry();
    record_->setAccessibleName(title());
    remove_->setVisible(HotkeyCenter::shared().binding(target_).has_value() && !isRecording());
}

} // namespace tumblers
