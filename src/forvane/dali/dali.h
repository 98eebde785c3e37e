#pragma once

#include <QString>
#include <QtGlobal>

#include <utility>

// What the DALI records of the imported model share: the display texts of
// command kinds, command codes, addresses and dimming curves, the fade time
// and fade rate tables of the DALI standard with the conversion of a duration
// to a fade code, the conversion of a linear level to the logarithmic DALI
// level, and two byte packers. Texts are translated in the context "Dali";
// a value without a text of its own gives "Unknown".
namespace Forvane {

QString daliCommandKindText(quint8 kind);
QString daliStandardCommandText(quint8 code);
QString daliLightSensorCommandText(quint8 code);
QString daliMotionCommandText(quint8 code);
QString daliMotionSensorCommandText(quint8 code);

enum DimmingCurve : qint32 {
    DaliNativeCurve = 0,
    LinearCurve = 1,
};
QString dimmingCurveText(qint32 curve);

// An address of no variable.
inline constexpr quint16 noAddressVariable = 0xFFFF;

// The template with "%1" replaced by the address's description. The low byte
// is the DALI address byte (bits 7-6 the type: 01 short address, 10 group, 11
// broadcast; bits 5-0 the number); bit 8 means any address of the type. An
// address byte of type 00 leaves the template as it is.
QString daliAddressText(const QString &text, quint16 address, quint16 variable = noAddressVariable);

// Codes 1 to 15 of the DALI fade time (seconds) and fade rate (steps per
// second) tables; 0 for any other code.
float daliFadeTimeSeconds(qint32 code);
float daliFadeRate(qint32 code);
// The fade time code of a duration in hundredths of a second: the code of the
// longest fade time the duration reaches, 0 (no fade) up to 0.69 s and 15
// beyond 90.49 s.
qint32 daliFadeTimeCode(qint32 hundredths);

// A linear level to the level on the given curve: unchanged for the DALI
// native curve, the arc power level of IEC 62386-102's logarithmic curve for
// the linear one. An unknown curve is reported and leaves the level as is.
quint8 convertDimmingCurve(quint8 level, qint32 curve);

// White is the smallest of the three levels and amber the smaller of red and
// green, both taken before subtract removes the white from the three levels.
void splitWhiteAndAmber(quint8 &red, quint8 &green, quint8 &blue, quint8 &white, quint8 &amber, bool subtract);

// An index 0..63 (255, none, is kept as 16) and a flag 0..3 in one byte.
quint8 packIndexAndFlag(quint8 index, quint8 flag);
// The index (16 back to 255) and whether the flag part is set.
std::pair<quint8, bool> unpackIndexAndFlag(quint8 byte);

} // namespace Forvane
