#pragma once

#include <QColor>
#include <QIODevice>
#include <QPalette>
#include <QString>

#include <map>
#include <optional>

// The application's colours come from a small text resource, not from code:
// a list of named colours followed by one line per palette role. Lines are
// split at a comma followed by one blank, so "a,b" stays a single field.
//
//   #fdfdfd, white          a named colour (a "#" line with one field is a comment)
//   Button, lightgrey, #f2f2f2   all groups, then the Disabled group alone
//
// A role line may name only colours defined above it; any other word is read
// as colour text (so "white" is #ffffff until a colour of that name exists).
// Unknown roles, unknown colours and short lines are skipped.

namespace Tamsel {

// The palette resource the application loads.
inline constexpr const char *paletteFileName = "qnta:/theme/palette.csv";

// The role names a palette file may use, spelled as QPalette spells them.
const std::map<QString, QPalette::ColorRole> &paletteRoleNames();

// The loader, apart from the holder's custom roles: it reads the lines and
// hands each resolved colour to the sink. Exposed for the holder template.
class PaletteFileReader
{
public:
    virtual ~PaletteFileReader() = default;

    // False when the device cannot be read; nothing is applied then.
    bool read(QIODevice &device);
    bool readFile(const QString &fileName);

protected:
    // A role name with its colour for the given group; QPalette::All for
    // every group.
    virtual void applyColour(const QString &roleName, QPalette::ColorGroup group, const QColor &colour) = 0;

private:
    void readLine(const QString &line, std::map<QString, QColor> &namedColours);
};

// The holder of one palette, generic over an identifier for roles that
// QPalette does not have. The application's instance has none.
template<typename CustomRole>
class TamselPalette
{
public:
    TamselPalette() = default;
    virtual ~TamselPalette() = default;

    QPalette palette;

    // Loads the shipped palette file; a file that cannot be opened leaves the
    // palette as it was.
    bool load() { return load(QString::fromLatin1(paletteFileName)); }

    bool load(const QString &fileName)
    {
        Applier applier(*this);
        return applier.readFile(fileName);
    }

    bool load(QIODevice &device)
    {
        Applier applier(*this);
        return applier.read(device);
    }

protected:
    virtual std::optional<CustomRole> customRole(const QString &roleName) const
    {
        (void)roleName;
        return std::nullopt;
    }

    virtual void setCustomColour(QPalette::ColorGroup group, CustomRole role, const QColor &colour)
    {
        (void)group;
        (void)role;
        (void)colour;
    }

private:
    class Applier : public PaletteFileReader
    {
    public:
        explicit Applier(TamselPalette &holder) : m_holder(holder) {}

    protected:
        void applyColour(const QString &roleName, QPalette::ColorGroup group, const QColor &colour) override
        {
            if (const std::optional<CustomRole> custom = m_holder.customRole(roleName)) {
                if (group == QPalette::All) {
                    for (QPalette::ColorGroup each : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                        m_holder.setCustomColour(each, *custom, colour);
                } else {
                    m_holder.setCustomColour(group, *custom, colour);
                }
                return;
            }
            const auto &roles = paletteRoleNames();
            const auto found = roles.find(roleName);
            if (found == roles.end())
                return;
            m_holder.palette.setBrush(group, found->second, QBrush(colour, Qt::SolidPattern));
        }

    private:
        TamselPalette &m_holder;
    };
};

} // namespace Tamsel
