/*
 * Turns a step into JSON and back, and gives it a title, a symbol and a tint for display. The step
 * is one of four kinds held in a variant, and toJson and the display methods visit it with one
 * lambda per kind. toJson writes one outer key named after the kind; fromJson looks for those keys
 * in a fixed order and builds the step through the class's factory functions. Mode and browser
 * steps hold only an id, so title looks up the current name at each call and has a fallback for an
 * id that no longer resolves.
 */
#include "model/modes/rule_step.h"

#include "model/modes/mode.h"
#include "model/modes/modes.h"
#include "support/decoding_error.h"
#include "support/json_coding.h"
#include "support/localization.h"
#include "support/raw_value.h"
#include "system/apps/default_browser.h"

#include <QGuiApplication>
#include <QPalette>

namespace tumblers {

namespace {

// Key of a kind's main value; toJson and fromJson share it, so what is stored can be read again.
const QString underscore = QStringLiteral("_0");

// Joins several lambdas into one object with an overloaded call operator, from which std::visit
// picks by the kind held. A kind added to the variant without its lambda then fails to compile.
template <class... F>
struct Visit : F... {
    using F::operator()...;
};
// Lets Visit take its template arguments from the lambdas, whose types cannot be written out.
template <class... F>
Visit(F...) -> Visit<F...>;

} // namespace

QJsonObject RuleStep::toJson() const
{
    return std::visit(
        Visit{[](const Tumbler& s) {
                  return QJsonObject{{QStringLiteral("tumbler"),
                                      QJsonObject{{underscore, s.id.rawValue()}, {QStringLiteral("on"), s.on}}}};
              },
              [](const Browser& s) {
                  return QJsonObject{{QStringLiteral("browser"), QJsonObject{{underscore, s.bundleID}}}};
              },
              [](const Mode& s) {
                  return QJsonObject{{QStringLiteral("mode"), QJsonObject{{underscore, json::uuidValue(s.id)}}}};
              },
              [](const Icon& s) {
                  return QJsonObject{{QStringLiteral("icon"),
                                      QJsonObject{{underscore, s.id},
                                                  {QStringLiteral("name"), s.name},
                                                  {QStringLiteral("section"), rawValue(s.section)}}}};
              }},
        value_);
}

RuleStep RuleStep::fromJson(const QJsonValue& value)
{
    const QJsonObject outer = json::object(value);
    // The step's kind is its one key: what does not read under it is said to lie there.
    const auto under = [&](const QString& kind, auto read) {
        return json::underKey(kind, [&] { return read(json::object(outer.value(kind))); });
    };
    if (outer.contains(QStringLiteral("tumbler"))) {
        return under(QStringLiteral("tumbler"), [](const QJsonObject& inner) {
            const QJsonValue raw = json::required(inner, underscore);
            // The keys nest: an unreadable id is reported under "tumbler" and then "_0".
            const TumblerID id = json::underKey(underscore, [&] { return TumblerID::fromJson(raw); });
            return tumbler(id, json::boolean(inner, QStringLiteral("on")));
        });
    }
    if (outer.contains(QStringLiteral("browser")))
        return under(QStringLiteral("browser"), [](const QJsonObject& inner) { return browser(json::string(inner, underscore)); });
    if (outer.contains(QStringLiteral("mode"))) {
        return under(QStringLiteral("mode"), [](const QJsonObject& inner) {
            const QJsonValue raw = json::required(inner, underscore);
            return mode(json::underKey(underscore, [&] { return json::uuid(raw); }));
        });
    }
    if (outer.contains(QStringLiteral("icon"))) {
        return under(QStringLiteral("icon"), [](const QJsonObject& inner) {
            const QString item = json::string(inner, underscore);
            const QString name = json::string(inner, QStringLiteral("name"));
            const QString raw = json::string(inner, QStringLiteral("section"));
            // An unknown section is an error, not a fall back to hidden, the default of Icon.
            const auto section = fromRaw<MenuBarIcons::Section>(raw);
            if (!section)
                throw DecodingError::dataCorrupted(QStringLiteral("Cannot initialize Section from invalid String value ") + raw)
                    .underKey(QStringLiteral("section"));
            return icon(item, name, *section);
        });
    }
    // The recording step of earlier versions, whatever its value, and an empty object. A kind of step
    // this version does not know is no step at all: the record that holds it cannot be read.
    if (outer.isEmpty() || outer.contains(QStringLiteral("recording")))
        return mode(tumblers::Mode::recordingID());
    // Example: {"a":1,"b":2} gives "No kind of step called a, b".
    throw DecodingError::dataCorrupted(QStringLiteral("No kind of step called %1").arg(outer.keys().join(QStringLiteral(", "))));
}

QString RuleStep::title() const
{
    return std::visit(
        Visit{[](const Tumbler& s) {
                  const QString name = s.id.menuName();
                  if (s.id.isAction())
                      return name;
                  // The whole phrase is translated before the name goes in, so a language can
                  // place the name where it needs it.
                  return (s.on ? L("%1 on") : L("%1 off")).arg(name);
              },
              [](const Browser& s) {
                  // A browser that is no longer installed is shown by its bundle ID.
                  const auto installed = DefaultBrowser::browser(s.bundleID);
                  return L("%1 as browser").arg(installed ? installed->name : s.bundleID);
              },
              [](const Mode& s) {
                  const auto mode = Modes::shared().mode(s.id);
                  return mode ? mode->name : L("A mode that was deleted");
              },
              [](const Icon& s) {
                  // There is no default branch: alwaysHidden leaves the switch for the return
                  // below, which also gives every path of the lambda a result.
                  switch (s.section) {
                  case MenuBarIcons::Section::visible:
                      return L("%1 icon shown").arg(s.name);
                  case MenuBarIcons::Section::hidden:
                      return L("%1 icon hidden").arg(s.name);
                  case MenuBarIcons::Section::alwaysHidden:
                      break;
                  }
                  return L("%1 icon always hidden").arg(s.name);
              }},
        value_);
}

QString RuleStep::symbol() const
{
    // A tumbler's symbol is chosen by whether the step turns it on or off; a browser step has no
    // such state and takes the on form.
    return std::visit(Visit{[](const Tumbler& s) { return s.id.symbol(s.on); },
                            [](const Browser&) { return TumblerID::browser.symbol(true); },
                            [](const Mode& s) {
                                const auto mode = Modes::shared().mode(s.id);
                                return mode ? mode->symbol : QStringLiteral("questionmark.circle");
                            },
                            [](const Icon& s) {
                                switch (s.section) {
                                case MenuBarIcons::Section::visible:
                                    return QStringLiteral("eye");
                                case MenuBarIcons::Section::hidden:
                                    return QStringLiteral("eye.slash");
                                case MenuBarIcons::Section::alwaysHidden:
                                    break;
                                }
                                return QStringLiteral("moon.zzz");
                            }},
                      value_);
}

QColor RuleStep::tint() const
{
    // Unlike the symbol, the tint is asked for without the on or off state.
    return std::visit(Visit{[](const Tumbler& s) { return s.id.tint(); },
                            [](const Browser&) { return TumblerID::browser.tint(); },
                            [](const Mode& s) {
                                const auto mode = Modes::shared().mode(s.id);
                                // A deleted mode has no tint, so the palette's placeholder colour
                                // stands in; it is read at each call and so follows a palette
                                // change.
                                return mode ? color(mode->tint)
                                            : QGuiApplication::palette().color(QPalette::PlaceholderText);
                            },
                            [](const Icon&) { return TumblerID::menuBar.tint(); }},
                      value_);
}

} // namespace tumblers
