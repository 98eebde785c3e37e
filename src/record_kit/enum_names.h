#pragma once

#include <QString>
#include <QtGlobal>

// The texts under which the imported model's enumerations are shown. Every
// text is translated in the context "QObject" with a comment naming its
// enumeration, and every function falls back to "Unknown" for a value
// outside its table.
//
// Dimmer curves, content targets, element shapes and space types are
// translated on each call and follow the interface language. The other
// tables are filled once before main, when no translation is installed yet,
// so they keep their source texts for the life of the program.

QString dimmerCurveName(quint32 curve);
QString parameterKindName(quint32 kind);
QString offsetStyleName(quint32 style);
QString crossfadePathName(quint32 path);
QString skewDirectionName(quint32 direction);
QString skewTypeName(quint32 type);
QString skew2DTypeName(quint32 type);
QString effectShapeName(quint32 shape);
QString dviResolutionName(quint8 resolution);
QString elementShapeName(quint32 shape);
QString spaceTypeName(quint32 type);

// Content targets: -1 all targets, 0 primary, 1 secondary, 2 to 7 targets 3
// to 8.
QString contentTargetName(qint8 target);
// 32-bit ARGB; 0 for no colour.
quint32 contentTargetColour(qint8 target);

// "#rrggbb" for the colour-tag indexes 1 to 6; empty for 0 (none) and any
// other index.
QString colourTagHexColour(quint8 tag);

// A colour channel named by text: red 0, green 1, blue 2, amber 3, white 4,
// letter case ignored; any other name 5.
quint32 channelFromName(const QString &name);

struct ColourChannelName
{
    QString name;
    quint32 channel = 0;
};
void setChannelFromName(ColourChannelName &record);

// 0 -> 0, 1 -> 1, 2 -> 4, 3 -> 16; any other index 0.
quint16 flagBitsForIndex(quint32 index);

// Fills the start-up tables; runs before main, later calls do nothing.
void buildEnumerationNameTables();
