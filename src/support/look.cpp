/*
 * Turns looks into stored JSON text and back, parses and prints colours, compares and hashes
 * looks, and holds the built-in presets. A look is a variant whose index doubles as its Case, so
 * the variant's order, the enum and caseNames must agree. Writing switches on kind() to fill an
 * inner object; reading finds the one case key and passes the inner values through readers that
 * give nothing on a wrong type. Equality and hashing use the same canonical text, so equal looks
 * hash alike. Preset lists are built on first use and kept, with names translated at that moment.
 */
#include "support/look.h"

#include "support/localization.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace tumblers {

namespace {

// Takes 0xRRGGBB and ignores the top eight bits: 0x1F2126 gives 31/255, 33/255 and 38/255.
RGB hexColor(quint32 value)
{
    return RGB{((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

// Strings compare as Unicode text: canonically equivalent forms are equal.
QString canonical(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

QJsonObject colorObject(const RGB& c)
{
    return QJsonObject{{"r", c.r}, {"g", c.g}, {"b", c.b}};
}

std::optional<RGB> readColor(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue r = object.value("r"), g = object.value("g"), b = object.value("b");
    if (!r.isDouble() || !g.isDouble() || !b.isDouble())
        return std::nullopt;
    return RGB{r.toDouble(), g.toDouble(), b.toDouble()};
}

std::optional<int> readInt(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // JSON numbers arrive as doubles: 45.0 reads as 45, while 45.5 gives nothing. The range test
    // has to precede the cast, because converting a double that does not fit an int is undefined.
    if (std::trunc(number) != number || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

std::optional<QString> readString(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Indexed by Case, and the keys of the stored text. Reordering them breaks the match with the
// enum; renaming one makes looks already stored under it unreadable.
const char* const caseNames[] = {"color", "gradient", "mesh", "wallpaper", "image"};

// Only the name is translated. The id stays as given, because looks store it and Mesh::named
// searches by it.
Look::Mesh makeMesh(const char* id, const char* name, quint32 top, quint32 bottom,
                    std::initializer_list<std::tuple<quint32, double, double, double, double>> spots)
{
    Look::Mesh mesh{QString::fromLatin1(id), L(name), hexColor(top), hexColor(bottom), {}};
    for (const auto& [rgb, x, y, radius, alpha] : spots)
        mesh.spots.append(Look::Mesh::Spot{hexColor(rgb), x, y, radius, alpha});
    return mesh;
}

} // namespace

QString RGB::hex() const
{
    // NaN becomes 0 before the clamp, since comparisons with NaN are false and clamp would let it
    // through to the integer cast. Halves round up: 0.5 gives 127.5 and so 128.
    auto channel = [](double component) -> quint32 {
        // Components outside 0…1 come only from hand-edited stored looks; keep them in range.
        const double scaled = std::round(std::clamp(std::isnan(component) ? 0.0 : component, 0.0, 1.0) * 255.0);
        return quint32(scaled);
    };
    const quint32 value = (channel(r) << 16) | (channel(g) << 8) | channel(b);
    // Padding to six digits keeps leading zeros: pure blue is the number 0xFF and prints as
    // "#0000FF".
    return QStringLiteral("#%1").arg(value, 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<RGB> RGB::fromHex(const QString& text)
{
    qsizetype start = 0, end = text.size();
    // Other white space is not skipped, so a trailing line break makes the text fail the checks
    // below.
    auto horizontalBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && horizontalBlank(text.at(start)))
        ++start;
    while (end > start && horizontalBlank(text.at(end - 1)))
        --end;
    QString digits = text.mid(start, end - start);
    // Takes off a single "#"; "##abc" keeps one, has four characters left and is refused.
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    // Only hexadecimal digits pass, so counting UTF-16 units counts characters here.
    if (digits.size() == 3) {
        // Each digit of the short form is doubled, so "abc" becomes "aabbcc" and "fff" reaches
        // full white.
        QString doubled;
        for (QChar c : digits)
            doubled += QString(2, c);
        digits = doubled;
    }
    if (digits.size() != 6)
        return std::nullopt;
    // Needed because toUInt below is not asked whether it succeeded: text it cannot read would
    // come back as 0 and pass for black.
    for (QChar c : digits) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return std::nullopt;
    }
    return hexColor(digits.toUInt(nullptr, 16));
}

size_t qHash(const RGB& rgb, size_t seed)
{
    // 0 and -0 are equal, so they must hash alike.
    auto normal = [](double v) { return v == 0 ? 0.0 : v; };
    return qHashMulti(seed, normal(rgb.r), normal(rgb.g), normal(rgb.b));
}

QString Look::stored() const
{
    // JSON has no form for infinite or undefined numbers: such a look does not encode.
    auto finite = [](const RGB& c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b); };
    // Only colour components need this test, as the other numbers in a look are ints. The empty
    // text returned here does not read back as a look.
    if (const auto* c = as<ColorLook>(); c && !finite(c->c))
        return {};
    if (const auto* g = as<GradientLook>(); g && !(finite(g->a) && finite(g->b)))
        return {};

    // Unnamed values go under "_0" and "_1", the others under their own names, and fromStored must
    // look for the same keys. A wallpaper with blur 40 and dim 20 is stored as
    // {"wallpaper":{"blur":40,"dim":20}}.
    QJsonObject inner;
    switch (kind()) {
    case Case::color:
        inner.insert("_0", colorObject(as<ColorLook>()->c));
        break;
    case Case::gradient: {
        const auto* g = as<GradientLook>();
        inner.insert("_0", colorObject(g->a));
        inner.insert("_1", colorObject(g->b));
        inner.insert("angle", g->angle);
        break;
    }
    case Case::mesh:
        inner.insert("_0", as<MeshLook>()->id);
        break;
    case Case::wallpaper:
        inner.insert("blur", as<WallpaperLook>()->blur);
        inner.insert("dim", as<WallpaperLook>()->dim);
        break;
    case Case::image:
        inner.insert("path", as<ImageLook>()->path);
        inner.insert("blur", as<ImageLook>()->blur);
        inner.insert("dim", as<ImageLook>()->dim);
        break;
    }
    const QJsonObject outer{{QLatin1String(caseNames[int(kind())]), inner}};
    return QString::fromUtf8(QJsonDocument(outer).toJson(QJsonDocument::Compact));
}

// Gives a look only when every value its case needs is there with the right type; nothing is
// filled in with defaults. Text that is not valid JSON yields a null document and fails the first
// test.
std::optional<Look> Look::fromStored(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject outer = document.object();
    int found = -1;
    // Exactly one known case name may appear. Two make the text ambiguous and give nothing, while
    // unknown keys beside a known one are ignored. The bound is the length of caseNames and must
    // grow with it.
    for (int i = 0; i < 5; ++i) {
        if (outer.contains(QLatin1String(caseNames[i]))) {
            if (found >= 0)
                return std::nullopt;
            found = i;
        }
    }
    if (found < 0)
        return std::nullopt;
    const QJsonValue innerValue = outer.value(QLatin1String(caseNames[found]));
    if (!innerValue.isObject())
        return std::nullopt;
    const QJsonObject inner = innerValue.toObject();
    // The position in caseNames is the Case value. Mesh ids are not looked up here, so an unknown
    // one still gives a look, and integers are taken as stored.
    switch (Case(found)) {
    case Case::color:
        if (auto c = readColor(inner.value("_0")))
            return Look::color(*c);
        return std::nullopt;
    case Case::gradient: {
        const auto a = readColor(inner.value("_0"));
        const auto b = readColor(inner.value("_1"));
        const auto angle = readInt(inner, "angle");
        if (a && b && angle)
            return Look::gradient(*a, *b, *angle);
        return std::nullopt;
    }
    case Case::mesh:
        if (auto id = readString(inner, "_0"))
            return Look::mesh(*id);
        return std::nullopt;
    case Case::wallpaper: {
        const auto blur = readInt(inner, "blur");
        const auto dim = readInt(inner, "dim");
        if (blur && dim)
            return Look::wallpaper(*blur, *dim);
        return std::nullopt;
    }
    case Case::image: {
        const auto path = readString(inner, "path");
        const auto blur = readInt(inner, "blur");
        const auto dim = readInt(inner, "dim");
        if (path && blur && dim)
            return Look::image(*path, *blur, *dim);
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::optional<Look> Look::fromLegacy(const std::optional<QString>& name)
{
    if (!name)
        return std::nullopt;
    // These values differ from the presets of the same name: "ocean" is 0x1A4073 here and 0x0E4F6E
    // in colors(). Taking them from the presets would change the colour of old settings. The
    // lookup is exact, so "Ocean" finds nothing.
    static const QHash<QString, quint32> table{{"black", 0x000000}, {"white", 0xF5F5F7}, {"ocean", 0x1A4073},
                                               {"plum", 0x4D2461},  {"forest", 0x1A4D38}};
    if (*name == QLatin1String("graphite"))
        return Look::color(graphite());
    if (auto it = table.find(*name); it != table.end())
        return Look::color(hexColor(it.value()));
    return std::nullopt;
}

RGB Look::fallback() const
{
    switch (kind()) {
    case Case::color:
        return as<ColorLook>()->c;
    case Case::gradient: {
        const auto* g = as<GradientLook>();
        // The midpoint of both ends, whatever the angle: black to white gives 0.5 in each
        // component.
        return RGB{(g->a.r + g->b.r) * 0.5, (g->a.g + g->b.g) * 0.5, (g->a.b + g->b.b) * 0.5};
    }
    case Case::mesh:
        // A mesh is represented by its bottom colour. An id without a preset, which fromStored
        // lets through, ends in graphite.
        if (auto mesh = Mesh::named(as<MeshLook>()->id))
            return mesh->bottom;
        return graphite();
    case Case::wallpaper:
    // Neither the desktop picture nor the file is read for a colour, so both get graphite.
    case Case::image:
        return graphite();
    }
    return graphite();
}

bool Look::operator==(const Look& other) const
{
    // Must come first: as() returns null for a different case, and the branches below dereference
    // its result for both looks.
    if (kind() != other.kind())
        return false;
    switch (kind()) {
    case Case::color:
        return as<ColorLook>()->c == other.as<ColorLook>()->c;
    case Case::gradient: {
        const auto *x = as<GradientLook>(), *y = other.as<GradientLook>();
        return x->a == y->a && x->b == y->b && x->angle == y->angle;
    }
    case Case::mesh:
        // Ids compare as text, so two looks with the same unknown id are equal. Letter case
        // counts.
        return canonical(as<MeshLook>()->id) == canonical(other.as<MeshLook>()->id);
    case Case::wallpaper: {
        const auto *x = as<WallpaperLook>(), *y = other.as<WallpaperLook>();
        return x->blur == y->blur && x->dim == y->dim;
    }
    case Case::image: {
        const auto *x = as<ImageLook>(), *y = other.as<ImageLook>();
        return canonical(x->path) == canonical(y->path) && x->blur == y->blur && x->dim == y->dim;
    }
    }
    return false;
}

size_t qHash(const Look& look, size_t seed)
{
    // Mixing in the case gives looks of different cases different seeds, even when their values
    // agree, as with a wallpaper and an image of the same blur and dim.
    seed = qHashMulti(seed, int(look.kind()));
    switch (look.kind()) {
    case Look::Case::color:
        return qHash(look.as<Look::ColorLook>()->c, seed);
    case Look::Case::gradient: {
        const auto* g = look.as<Look::GradientLook>();
        return qHashMulti(seed, g->a, g->b, g->angle);
    }
    case Look::Case::mesh:
        // Must use the same canonical form as operator==; hashing the raw id could put two equal
        // looks in different buckets.
        return qHash(canonical(look.as<Look::MeshLook>()->id), seed);
    case Look::Case::wallpaper:
        return qHashMulti(seed, look.as<Look::WallpaperLook>()->blur, look.as<Look::WallpaperLook>()->dim);
    case Look::Case::image: {
        const auto* i = look.as<Look::ImageLook>();
        return qHashMulti(seed, canonical(i->path), i->blur, i->dim);
    }
    }
    return seed;
}

// Returns a copy of the preset. Unlike Look::named it matches the id alone, with letter case and
// hyphens counting.
std::optional<Look::Mesh> Look::Mesh::named(const QString& id)
{
    for (const Mesh& mesh : meshes()) {
        if (canonical(mesh.id) == canonical(id))
            return mesh;
    }
    return std::nullopt;
}

const RGB& Look::graphite()
{
    // The same value as the "Graphite" entry in colors(), written out separately, so a change to
    // one has to be made in both.
    static const RGB color = hexColor(0x1F2126);
    return color;
}

const QList<Look::Kind>& Look::allKinds()
{
    static const QList<Kind> kinds{Kind::color, Kind::gradient, Kind::mesh, Kind::picture};
    return kinds;
}

const QList<Look::ColorPreset>& Look::colors()
{
    // Built once, on the first call. Names keep the language of that moment, while the colours,
    // and the ids made from them, do not depend on it.
    static const QList<ColorPreset> presets = [] {
        const std::pair<const char*, quint32> table[] = {
            {"Black", 0x000000}, {"Graphite", 0x1F2126}, {"Charcoal", 0x2C2C2E}, {"Slate", 0x3A4150},
            {"Steel", 0x6B7585}, {"Silver", 0xC9CDD4},   {"Paper", 0xF4F3EF},    {"Navy", 0x14234B},
            {"Ocean", 0x0E4F6E}, {"Teal", 0x0F6B5C},     {"Forest", 0x1D4B2E},   {"Plum", 0x4A2160},
            {"Wine", 0x6B1E2E},  {"Rust", 0x8A3A1B},
        };
        QList<ColorPreset> list;
        for (const auto& [name, rgb] : table)
            list.append(ColorPreset{L(name), hexColor(rgb)});
        return list;
    }();
    return presets;
}

const QList<Look::GradientPreset>& Look::gradients()
{
    // A preset holds no angle; whoever makes a look from it supplies one, as Look::named does with
    // 45.
    static const QList<GradientPreset> presets = [] {
        const std::tuple<const char*, quint32, quint32> table[] = {
            {"Midnight", 0x1E293B, 0x020617}, {"Slate", 0x334155, 0x0F172A},   {"Steel", 0x94A3B8, 0x334155},
            {"Denim", 0x3B82F6, 0x1E293B},    {"Ocean", 0x38BDF8, 0x0C4A6E},   {"Aurora", 0x34D399, 0x5B21B6},
            {"Emerald", 0x34D399, 0x065F46},  {"Indigo", 0x818CF8, 0x312E81},  {"Cosmos", 0xA78BFA, 0x0F172A},
            {"Grape", 0xC084FC, 0x581C87},    {"Sunset", 0xFB7185, 0x7C3AED},  {"Ember", 0xFB923C, 0x7C2D12},
            {"Gold", 0xFCD34D, 0xB45309},     {"Peach", 0xFECDD3, 0xFB7185},
        };
        QList<GradientPreset> list;
        for (const auto& [name, a, b] : table)
            list.append(GradientPreset{L(name), hexColor(a), hexColor(b)});
        return list;
    }();
    return presets;
}

const QList<Look::Mesh>& Look::meshes()
{
    // Each row gives id, English name, top and bottom colour, then spots as colour, x, y, radius
    // and alpha. The first spot of "graphite" lies at x 0.22, y 0.78 with radius 0.55 and alpha
    // 0.75. Stored looks hold only the id, so new colours here reach them too, but a changed id
    // leaves them without a preset and fallback() then answers graphite.
    static const QList<Mesh> presets{
        makeMesh("graphite", "Graphite", 0x23262C, 0x111317,
                 {{0x3A3F4A, 0.22, 0.78, 0.55, 0.75}, {0x2E3340, 0.8, 0.25, 0.5, 0.7}, {0x4A4F5C, 0.55, 0.1, 0.35, 0.35}}),
        makeMesh("slate", "Slate", 0x1E293B, 0x0B1120,
                 {{0x475569, 0.2, 0.75, 0.55, 0.7}, {0x334155, 0.82, 0.3, 0.5, 0.75}, {0x64748B, 0.5, 0.1, 0.35, 0.3}}),
        makeMesh("frost", "Frost", 0x1E3A8A, 0x0C4A6E,
                 {{0x93C5FD, 0.25, 0.7, 0.55, 0.8}, {0xE0F2FE, 0.8, 0.3, 0.5, 0.65}, {0xA5B4FC, 0.5, 0.9, 0.35, 0.55}}),
        makeMesh("ocean", "Ocean", 0x0C4A6E, 0x082F49,
                 {{0x38BDF8, 0.25, 0.7, 0.55, 0.8}, {0x22D3EE, 0.8, 0.3, 0.5, 0.75}, {0x818CF8, 0.55, 0.15, 0.35, 0.5}}),
        makeMesh("mint", "Mint", 0x064E3B, 0x022C22,
                 {{0x34D399, 0.25, 0.75, 0.55, 0.85}, {0x22D3EE, 0.8, 0.35, 0.5, 0.7}, {0xA3E635, 0.5, 0.9, 0.35, 0.6}}),
        makeMesh("forest", "Forest", 0x14532D, 0x052E16,
                 {{0x4ADE80, 0.25, 0.72, 0.55, 0.8}, {0xA3E635, 0.8, 0.35, 0.5, 0.7}, {0x2DD4BF, 0.5, 0.12, 0.35, 0.55}}),
        makeMesh("aurora", "Aurora", 0x0B1120, 0x1E1B4B,
                 {{0x6366F1, 0.18, 0.82, 0.55, 0.85}, {0x8B5CF6, 0.82, 0.28, 0.5, 0.75}, {0x22D3EE, 0.5, 0.12, 0.38, 0.55}}),
        makeMesh("dusk", "Dusk", 0x312E81, 0x4C1D95,
                 {{0xA78BFA, 0.25, 0.72, 0.55, 0.8}, {0xF0ABFC, 0.8, 0.35, 0.5, 0.7}, {0x818CF8, 0.5, 0.12, 0.35, 0.55}}),
        makeMesh("nebula", "Nebula", 0x020617, 0x1E1B4B,
                 {{0xEC4899, 0.25, 0.3, 0.5, 0.8}, {0x6366F1, 0.78, 0.72, 0.55, 0.8}, {0xA855F7, 0.55, 0.5, 0.35, 0.6}}),
        makeMesh("grape", "Grape", 0x2E1065, 0x4A044E,
                 {{0xC084FC, 0.28, 0.72, 0.55, 0.85}, {0xE879F9, 0.78, 0.32, 0.5, 0.8}, {0x818CF8, 0.5, 0.12, 0.35, 0.55}}),
        makeMesh("berry", "Berry", 0x4C0519, 0x3B0764,
                 {{0xFB7185, 0.28, 0.7, 0.55, 0.85}, {0xA855F7, 0.78, 0.35, 0.5, 0.8}, {0xF472B6, 0.55, 0.9, 0.35, 0.65}}),
        makeMesh("sunset", "Sunset", 0x7C2D12, 0x4C1D95,
                 {{0xFB923C, 0.2, 0.75, 0.55, 0.9}, {0xF472B6, 0.8, 0.35, 0.5, 0.8}, {0xFBBF24, 0.5, 0.9, 0.4, 0.7}}),
        makeMesh("ember", "Ember", 0x0C0A09, 0x450A0A,
                 {{0xEF4444, 0.3, 0.7, 0.5, 0.85}, {0xF97316, 0.75, 0.4, 0.5, 0.8}, {0xFCD34D, 0.6, 0.85, 0.3, 0.6}}),
        makeMesh("gold", "Gold", 0x451A03, 0x7C2D12,
                 {{0xFCD34D, 0.3, 0.72, 0.55, 0.9}, {0xFB923C, 0.78, 0.35, 0.5, 0.8}, {0xFDE68A, 0.55, 0.9, 0.35, 0.7}}),
    };
    return presets;
}

} // namespace tumblers
