/*
 * Derives an hour-and-minute format from a locale's short time format. pieces() cuts the format
 * into fields, quoted text and literals, isLeftOut() picks the fields to drop, and
 * timeOfDayFormat() joins what remains for timeOfDay() to apply.
 */
#include "support/time_of_day.h"

#include <QList>

namespace tumblers {

namespace {

// A piece of a time format: a run of one pattern letter, quoted text, or other literal characters.
struct Piece {
    enum class Kind { field, quoted, literal } kind;
    QString text;
};

// Every pass takes at least one character and quotes stay in the text, so joining all pieces gives
// the format back unchanged.
QList<Piece> pieces(const QString& format)
{
    QList<Piece> result;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype end = i + 1;
        if (c == u'\'') {
            while (end < format.size()) {
                if (format[end] == u'\'' && end + 1 < format.size() && format[end + 1] == u'\'') {
                    end += 2; // a quote inside quotes
                    continue;
                }
                // Steps past the closing quote as well; an unclosed quote runs to the end of the
                // format.
                if (format[end++] == u'\'')
                    break;
            }
            result.append({Piece::Kind::quoted, format.mid(i, end - i)});
        } else if (c.isLetter()) {
            // Only repeats of the same letter join a field, so "AP" becomes two fields, both of
            // which are kept.
            while (end < format.size() && format[end] == c)
                ++end;
            result.append({Piece::Kind::field, format.mid(i, end - i)});
        } else {
            while (end < format.size() && !format[end].isLetter() && format[end] != u'\'')
                ++end;
            result.append({Piece::Kind::literal, format.mid(i, end - i)});
        }
        i = end;
    }
    return result;
}

bool isLeftOut(const Piece& piece)
{
    if (piece.kind != Piece::Kind::field)
        return false;
    const QChar letter = piece.text.front();
    return letter == u's' || letter == u'z' || letter == u't';
}

} // namespace

QString timeOfDayFormat(const QLocale& locale)
{
    return timeOfDayFormat(locale.timeFormat(QLocale::ShortFormat));
}

QString timeOfDayFormat(const QString& shortFormat)
{
    const QList<Piece> all = pieces(shortFormat);
    QList<Piece> kept;
    // For "HH:mm:ss t", dropping "ss" also removes the ":" before it, and dropping "t" removes the
    // " ", leaving "HH:mm".
    for (const Piece& piece : all) {
        if (!isLeftOut(piece)) {
            kept.append(piece);
            continue;
        }
        // The separator that led to the field goes with it (":" before the seconds, " " before the zone).
        if (!kept.isEmpty() && kept.back().kind == Piece::Kind::literal)
            kept.removeLast();
    }
    QString format;
    for (const Piece& piece : kept)
        format += piece.text;
    // Trims blanks left at the ends, such as the one after a dropped leading field.
    format = format.trimmed();
    return format.isEmpty() ? QStringLiteral("HH:mm") : format;
}

QString timeOfDay(const QTime& time, const QLocale& locale)
{
    return locale.toString(time, timeOfDayFormat(locale));
}

} // namespace tumblers
