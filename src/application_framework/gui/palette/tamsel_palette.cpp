/*
 * Turns palette text into colour assignments and hands them to the applyColour sink. readFile
 * opens a file and passes it to read, which feeds the device line by line to readLine. The map of
 * named colours is the only state carried between lines, so their order decides what a role line
 * can refer to. Nothing is rolled back: a role line takes effect as soon as it is read.
 */
#include "application_framework/gui/palette/tamsel_palette.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace Tamsel {

// Built on the first call and shared afterwards, so the reference stays valid. Lookups are exact
// and case-sensitive.
const std::map<QString, QPalette::ColorRole> &paletteRoleNames()
{
    static const std::map<QString, QPalette::ColorRole> names{
        {"Window", QPalette::Window},
        {"WindowText", QPalette::WindowText},
        {"Base", QPalette::Base},
        {"AlternateBase", QPalette::AlternateBase},
        {"ToolTipBase", QPalette::ToolTipBase},
        {"ToolTipText", QPalette::ToolTipText},
        {"PlaceholderText", QPalette::PlaceholderText},
        {"Text", QPalette::Text},
        {"Button", QPalette::Button},
        {"ButtonText", QPalette::ButtonText},
        {"BrightText", QPalette::BrightText},
        {"Light", QPalette::Light},
        {"Midlight", QPalette::Midlight},
        {"Dark", QPalette::Dark},
        {"Mid", QPalette::Mid},
        {"Shadow", QPalette::Shadow},
        {"Highlight", QPalette::Highlight},
        {"HighlightedText", QPalette::HighlightedText},
        {"Link", QPalette::Link},
        {"LinkVisited", QPalette::LinkVisited},
    };
    return names;
}

bool PaletteFileReader::readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    return read(file);
}

// True means that the device was readable, not that a line was applied: an empty text also
// succeeds.
bool PaletteFileReader::read(QIODevice &device)
{
    if (!device.isReadable())
        return false;
    // Names live for one file only, so two files never see each other's.
    std::map<QString, QColor> namedColours;
    QTextStream stream(&device);
    QString line;
    while (stream.readLineInto(&line))
        readLine(line, namedColours);
    return true;
}

void PaletteFileReader::readLine(const QString &line, std::map<QString, QColor> &namedColours)
{
    static const QRegularExpression separator(QStringLiteral(",\\s"));
    // Empty fields are dropped and later ones move up: "Button, , #f2f2f2" gives two fields, so
    // the colour goes to all groups.
    const QStringList fields = line.split(separator, Qt::SkipEmptyParts);
    if (fields.isEmpty())
        return;

    if (line.startsWith(QLatin1Char('#'))) {
        // A lone field is a comment; the first definition of a name wins.
        if (fields.size() >= 2)
            namedColours.try_emplace(fields.at(1), QColor::fromString(fields.at(0)));
        return;
    }

    if (fields.size() < 2)
        return;
    const auto resolve = [&namedColours](const QString &field) -> std::optional<QColor> {
        if (const auto named = namedColours.find(field); named != namedColours.end())
            return named->second;
        const QColor parsed = QColor::fromString(field);
        if (!parsed.isValid())
            return std::nullopt;
        return parsed;
    };
    const QString &role = fields.at(0);
    // All goes first because it covers Disabled too: for "Button, lightgrey, #f2f2f2" the reverse
    // order would leave the disabled colour lightgrey. A field that does not resolve skips only
    // its own step.
    if (const std::optional<QColor> all = resolve(fields.at(1)))
        applyColour(role, QPalette::All, *all);
    if (fields.size() >= 3) {
        if (const std::optional<QColor> disabled = resolve(fields.at(2)))
            applyColour(role, QPalette::Disabled, *disabled);
    }
}

} // namespace Tamsel
