/*
 * Feeds short texts and the shipped files to a palette loader and checks the colours that come out
 * for the active, inactive and disabled groups. Lines are read in order: one that starts with a
 * colour defines a name, and one that starts with a role sets that role from its second field,
 * then overrides the disabled group from its third. A line the loader cannot use leaves the
 * palette alone. Shipped files live in Qt resources, which have to be initialised before they are
 * loaded.
 */
#include "application_framework/gui/palette/tamsel_palette.h"
#include "application_framework/gui/style/look_resources.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

using Tamsel::TamselPalette;

QPalette loadText(const QByteArray &text, const QPalette &start = QPalette())
{
    TamselPalette<int> holder;
    holder.palette = start;
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    // Skipped lines are no error, so even texts made of unusable lines have to load successfully.
    EXPECT_TRUE(holder.load(buffer));
    return holder.palette;
}

struct ColourCheck
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    QColor colour; // invalid: the start palette's colour
};

// One text and the colours expected after loading it over the shared start palette; the name
// labels a failure.
struct PaletteCase
{
    const char *name;
    QByteArray text;
    std::vector<ColourCheck> checks;
};

TEST(TamselPaletteTest, linesOfThePaletteFile)
{
    // A start palette whose Text and Window colours no file line gives, so
    // that a skipped line shows as an unchanged colour.
    QPalette start;
    start.setColor(QPalette::Text, QColor(1, 2, 3));
    start.setColor(QPalette::Window, QColor(4, 5, 6));
    const QColor startText(1, 2, 3);
    const QColor startWindow(4, 5, 6);

    // Fields are separated by a comma and a blank, so "Window,#ff0000" is one field and names no
    // role. Definitions work only for the lines below them: "Window, white" followed by "#fdfdfd,
    // white" gives the keyword's #ffffff. In "Text, nocolour, grey" the second field names no
    // colour and is passed over, while the third still sets the disabled group.
    const std::vector<PaletteCase> cases{
        {"a comma without a blank does not separate",
         "Window,#ff0000\n",
         {{QPalette::Active, QPalette::Window, startWindow}}},
        {"all groups and then the disabled one",
         "Text, #102030, #405060\n",
         {{QPalette::Active, QPalette::Text, QColor(0x10, 0x20, 0x30)},
          {QPalette::Inactive, QPalette::Text, QColor(0x10, 0x20, 0x30)},
          {QPalette::Disabled, QPalette::Text, QColor(0x40, 0x50, 0x60)}}},
        {"the third field alone when the second names nothing",
         "#c0c0c0, grey\nText, nocolour, grey\n",
         {{QPalette::Active, QPalette::Text, startText},
          {QPalette::Inactive, QPalette::Text, startText},
          {QPalette::Disabled, QPalette::Text, QColor(0xc0, 0xc0, 0xc0)}}},
        {"a name defined later is colour text",
         "Window, white\n#fdfdfd, white\nText, nosuchword\n",
         {{QPalette::Active, QPalette::Window, QColor(0xff, 0xff, 0xff)},
          {QPalette::Active, QPalette::Text, startText}}},
        {"role names are case-sensitive", "window, #ff0000\n", {{QPalette::Active, QPalette::Window, startWindow}}},
        {"the first definition of a name wins",
         "#111111, ink\n#222222, ink\nText, ink\n",
         {{QPalette::Active, QPalette::Text, QColor(0x11, 0x11, 0x11)}}},
        {"eight digits keep their alpha",
         "Window, #80ff0000\n",
         {{QPalette::Active, QPalette::Window, QColor(0xff, 0, 0, 0x80)}}},
        {"a hash line without comma and blank is a comment",
         "# Text, Window and more,colours\n#abcdef\n",
         {{QPalette::Active, QPalette::Text, startText}}},
        {"a later role line overrides",
         "Window, #010101\nWindow, #020202\n",
         {{QPalette::Active, QPalette::Window, QColor(2, 2, 2)}}},
        {"short lines and fields past the third",
         "Window\n\nText, #333333, #444444, #555555\n",
         {{QPalette::Active, QPalette::Window, startWindow},
          {QPalette::Disabled, QPalette::Text, QColor(0x44, 0x44, 0x44)}}},
    };
    for (const PaletteCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same palette, so none sees what an earlier one loaded.
        const QPalette palette = loadText(c.text, start);
        for (const ColourCheck &check : c.checks) {
            // Compared as #AARRGGBB text, so that alpha counts and a failure prints a readable
            // colour: "#80ff0000" has to come back as that, not as #ffff0000.
            EXPECT_EQ(palette.color(check.group, check.role).name(QColor::HexArgb), check.colour.name(QColor::HexArgb))
                << "group " << check.group << " role " << check.role;
        }
    }
}

TEST(TamselPaletteTest, undefinedColourTextDefinesAnInvalidName)
{
    // The name stands for an invalid colour: the role line uses it as
    // stored instead of reading the name as colour text.
    const QPalette palette = loadText("#zzzzzz, white\nWindow, white\n");
    // Read as a keyword, white would have made the window a valid #ffffff.
    EXPECT_FALSE(palette.color(QPalette::Active, QPalette::Window).isValid());
}

TEST(TamselPaletteTest, missingFileLeavesThePalette)
{
    TamselPalette<int> holder;
    holder.palette.setColor(QPalette::Window, QColor(7, 8, 9));
    EXPECT_FALSE(holder.load(QStringLiteral("/nonexistent/palette.csv")));
    EXPECT_EQ(holder.palette.color(QPalette::Window), QColor(7, 8, 9));
}

// Custom roles take precedence over QPalette's names and see every group.
class CustomPalette : public TamselPalette<int>
{
public:
    std::vector<std::pair<QPalette::ColorGroup, QColor>> calls;

protected:
    std::optional<int> customRole(const QString &roleName) const override
    {
        // Returning a value claims the role, here one QPalette knows too; nullopt leaves the name
        // to QPalette's own roles.
        if (roleName == QLatin1String("Window"))
            return 1;
        return std::nullopt;
    }
    // The role number is ignored because customRole hands out a single one.
    void setCustomColour(QPalette::ColorGroup group, int, const QColor &colour) override
    {
        calls.emplace_back(group, colour);
    }
};

TEST(TamselPaletteTest, customRolesGetEveryGroupInOrder)
{
    CustomPalette holder;
    const QColor before = holder.palette.color(QPalette::Window);
    QBuffer buffer;
    buffer.setData("Window, #010101, #020202\n");
    buffer.open(QIODevice::ReadOnly);
    holder.load(buffer);
    // Three calls come from the second field and one from the third. The assertion stops the test
    // before a shorter vector is indexed.
    ASSERT_EQ(holder.calls.size(), 4u);
    EXPECT_EQ(holder.calls[0].first, QPalette::Active);
    EXPECT_EQ(holder.calls[1].first, QPalette::Inactive);
    EXPECT_EQ(holder.calls[2].first, QPalette::Disabled);
    EXPECT_EQ(holder.calls[3], std::make_pair(QPalette::Disabled, QColor(2, 2, 2)));
    // A claimed role never reaches the QPalette, which keeps its colour.
    EXPECT_EQ(holder.palette.color(QPalette::Window), before);
}

TEST(TamselPaletteTest, shippedLightFileGivesEveryRole)
{
    Tamsel::initialiseLookResources();
    TamselPalette<int> holder;
    // Derived from magenta, so a Window or Button line missing from the file would leave a colour
    // that is nowhere in the table.
    holder.palette = QPalette(Qt::magenta);
    ASSERT_TRUE(holder.load());

    // A null disabled field means the disabled group has the colour of the other two.
    struct Row
    {
        QPalette::ColorRole role;
        const char *all;
        const char *disabled;
    };
    const Row rows[] = {
        {QPalette::Window, "#fdfdfd", nullptr},          {QPalette::Button, "#e6e6e6", "#f2f2f2"},
        {QPalette::Base, "#fdfdfd", "#e6e6e6"},          {QPalette::AlternateBase, "#e6e6e6", "#f2f2f2"},
        {QPalette::Text, "#000000", "#c0c0c0"},          {QPalette::WindowText, "#4d4d4d", "#c0c0c0"},
        {QPalette::ButtonText, "#0080ff", "#c0c0c0"},    {QPalette::BrightText, "#808080", "#999999"},
        {QPalette::Link, "#0080ff", "#c0c0c0"},          {QPalette::LinkVisited, "#2c6899", "#e6e6e6"},
        {QPalette::ToolTipBase, "#e6e6e6", nullptr},     {QPalette::ToolTipText, "#4d4d4d", nullptr},
        {QPalette::PlaceholderText, "#c0c0c0", nullptr}, {QPalette::Light, "#fdfdfd", "#e6e6e6"},
        {QPalette::Midlight, "#f2f2f2", "#e6e6e6"},      {QPalette::Mid, "#999999", "#c0c0c0"},
        {QPalette::Dark, "#4d4d4d", "#c0c0c0"},          {QPalette::Shadow, "#000000", "#4d4d4d"},
        {QPalette::Highlight, "#c0e3ff", "#c0c0c0"},     {QPalette::HighlightedText, "#000000", "#e6e6e6"},
    };
    // Ties the table to the loader's role list: a role added there needs a row here, or this
    // fails.
    EXPECT_EQ(std::size(rows), Tamsel::paletteRoleNames().size());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.role);
        EXPECT_EQ(holder.palette.color(QPalette::Active, row.role).name(), row.all);
        EXPECT_EQ(holder.palette.color(QPalette::Inactive, row.role).name(), row.all);
        EXPECT_EQ(holder.palette.color(QPalette::Disabled, row.role).name(), row.disabled ? row.disabled : row.all);
        EXPECT_EQ(holder.palette.brush(QPalette::Active, row.role).style(), Qt::SolidPattern);
    }
}

TEST(TamselPaletteTest, darkFileIsShippedBeside)
{
    Tamsel::initialiseLookResources();
    TamselPalette<int> dark;
    // load() without a path takes the light file, so the dark one has to be named.
    ASSERT_TRUE(dark.load(QStringLiteral(":/dark/theme/palette.csv")));
    EXPECT_EQ(dark.palette.color(QPalette::Window).name(), "#181818");
    // No colour called white in the dark file: the keyword stands.
    EXPECT_EQ(dark.palette.color(QPalette::Light).name(), "#ffffff");
}

} // namespace
