#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace tumblers {

// A colour in the sRGB space, components from 0 to 1.
struct RGB {
    double r = 0;
    double g = 0;
    double b = 0;

    // "#" and six upper-case hexadecimal digits.
    QString hex() const;
    // "#1f2126", "1F2126", "abc" (short form) with blanks or tabs around; nothing for anything else.
    static std::optional<RGB> fromHex(const QString& text);

    QColor color() const { return QColor::fromRgbF(float(r), float(g), float(b)); }
    bool operator==(const RGB& other) const { return r == other.r && g == other.g && b == other.b; }
};
size_t qHash(const RGB& rgb, size_t seed = 0);

// A background: a colour, a gradient, a built-in mesh, the blurred and dimmed desktop picture, or a
// picture file.
class Look {
public:
    enum class Case { color, gradient, mesh, wallpaper, image };
    // The sections of the look picker.
    enum class Kind { color, gradient, mesh, picture };

    struct ColorLook {
        RGB c;
    };
    struct GradientLook {
        RGB a;
        RGB b;
        int angle = 0;
    };
    struct MeshLook {
        QString id;
    };
    struct WallpaperLook {
        int blur = 0;
        int dim = 0;
    };
    struct ImageLook {
        QString path;
        int blur = 0;
        int dim = 0;
    };

    static Look color(RGB c) { return Look(ColorLook{c}); }
    static Look gradient(RGB a, RGB b, int angle) { return Look(GradientLook{a, b, angle}); }
    static Look mesh(QString id) { return Look(MeshLook{std::move(id)}); }
    static Look wallpaper(int blur, int dim) { return Look(WallpaperLook{blur, dim}); }
    static Look image(QString path, int blur, int dim) { return Look(ImageLook{std::move(path), blur, dim}); }

    Case kind() const { return Case(value_.index()); }
    template <class T>
    const T* as() const { return std::get_if<T>(&value_); }

    // The stored text: one compact JSON object keyed by the case name; empty when encoding fails.
    QString stored() const;
    static std::optional<Look> fromStored(const QString& text);
    // The old colour names of earlier settings ("graphite", "black", "white", "ocean", "plum", "forest").
    static std::optional<Look> fromLegacy(const std::optional<QString>& name);

    // One representative colour.
    RGB fallback() const;

    bool operator==(const Look& other) const;

    struct ColorPreset {
        QString name;
        RGB rgb;
        QString id() const { return rgb.hex(); }
    };
    struct GradientPreset {
        QString name;
        RGB a;
        RGB b;
        QString id() const { return a.hex() + b.hex(); }
    };
    struct Mesh {
        struct Spot {
            RGB rgb;
            double x = 0;
            double y = 0;
            double radius = 0;
            double alpha = 0;
        };
        QString id;
        QString name;
        RGB top;
        RGB bottom;
        QList<Spot> spots;

        static std::optional<Mesh> named(const QString& id);
    };

    // A look from a link's name: "#" and a colour, "wallpaper", or a preset's identifier or name
    // (meshes first, then gradients, then colours; hyphens and letter case do not count).
    static std::optional<Look> named(const QString& name);

    static const RGB& graphite();
    static const QList<ColorPreset>& colors();
    static const QList<GradientPreset>& gradients();
    static const QList<Mesh>& meshes();
    static const QList<Kind>& allKinds();

private:
    using Value = std::variant<ColorLook, GradientLook, MeshLook, WallpaperLook, ImageLook>;
    explicit Look(Value value) : value_(std::move(value)) {}
    Value value_;
    friend size_t qHash(const Look& look, size_t seed);
};
size_t qHash(const Look& look, size_t seed = 0);

} // namespace tumblers
