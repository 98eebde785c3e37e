#pragma once

#include "forvane/output/device_model_names.h"

#include <QSize>
#include <QString>
#include <QtGlobal>

// The names of the maker's device models and of the brands they are sold
// under. A device reports its type code and its brand variant: 0 Quenta,
// 1 Tessary, 2 Marrick, 3 Dellwyn, 4 Havrel, 5 Zephra. Every table reads a
// variant outside 0 to 5 as 0, but for 255, which means the brand is not
// known yet. The tables are constant; every function is safe on any thread.

inline constexpr int unknownBrandVariant = 255;

// The model name of a type in a brand. With the brand unknown a controller
// type (0 to 10) is "Controller" and a remote type (100 to 119) "Device";
// any other code has no name. The long form falls back to the short one
// where a model has only that.
QString deviceTypeName(int code, int variant, bool shortForm);
// The long model name followed by " (", the text and ")".
QString deviceTypeNameWith(const QString &text, int code, int variant);

// The name of the touch panel with that screen in either orientation: for
// the smallest the controller and the station that carry it ("GWZ/JNU"),
// else the station's; empty for any other size.
QString screenSizeName(QSize size, int variant);

// "Quenta" ... "Zephra", "Unknown" for variant 255.
QString variantDisplayName(int variant);
// The id the brand's files and settings use ("quenta", "omv").
QString variantManufacturerId(int variant);
// The manufacturer that sells the brand ("Quenta Controls", short "Quenta");
// empty for the brands without one, "Unknown Manufacturer" past variant 5.
QString manufacturerName(int variant, bool shortForm);

// The type code of a model name as devices announce it in discovery, in any
// case and with any spacing ("feq 84" is 119); 0 for a name not known.
int parseModelName(const QString &text);
// The variant of a brand display name, exactly as written; 0 when unknown.
int parseVariant(const QString &text);
// The variant of a manufacturer name, exactly as written; 0 when unknown.
int parseManufacturerName(const QString &text);

// These tables as the imported model's node keys ask for them.
class DeviceModelTables final : public Forvane::DeviceModelNames
{
public:
    QString deviceTypeName(quint8 type, quint8 brandVariant, bool shortForm) const override;
    QString manufacturerName(quint8 brandVariant, bool shortForm) const override;
    QSize deviceTypeScreenSize(quint8 type) const override;
    int dmxOutputCount(quint8 type) const override;
};

// Makes node keys name their models from these tables. The tables live until
// the process ends, so installing them more than once does no harm.
void installDeviceModelTables();
