#pragma once

#include "scheduling/event/location_data.h"
#include "talvik_widgets/translatable_widget.h"
#include "ui_location_widget.h"

#include <QWidget>

class CityModel;
class TimeZoneModel;

// The form with which the user sets a site location: a city from the city
// list, or coordinates typed in degrees, minutes and seconds, and the UTC
// offset with its daylight-saving rule. It keeps the three consistent —
// picking a city fills everything in, editing a coordinate selects the city
// at exactly those coordinates (or none), choosing an offset deselects the
// city — and stores nothing itself: its owner reads the location out.
class LocationWidget : public Talvik::TranslatableWidget<QWidget, Ui::LocationWidget>
{
    Q_OBJECT

public:
    explicit LocationWidget(QWidget *parent = nullptr);

    // Neither model is owned; giving one selects no entry.
    void setCityModel(CityModel *model);
    void setTimeZoneModel(TimeZoneModel *model);
    // Whether picking a city writes its coordinates, offset and rules into
    // the form.
    void setFillFromCity(bool fill);

    void setLocation(const LocationData &location);
    // The daylight-saving flag follows the check box.
    LocationData getLocation() const;

    void setLabelColumnWidth(int width);
    // Chains the form's tab order between two widgets (either may be null)
    // and returns the last widget of the chain.
    QWidget *setTabOrderChain(QWidget *before, QWidget *after);

    const Ui::LocationWidget &form() const { return ui; }

signals:
    void cityChanged();
    void customLocationChanged();
    void timeZoneChanged();
    void dstEnabledChanged(bool enabled);

private:
    void cityWasChosen(int row);
    void coordinatesWereEdited();
    void offsetWasChosen(int row);

    void showCoordinates(const QVariant &latitude, const QVariant &longitude);
    void showRules(const DaylightSavingRule &on, const DaylightSavingRule &off);
    void clearRules();
    void selectCityAt(const GeoCoord &latitude, const GeoCoord &longitude);
    void selectOffset(qint32 offset, const QString &ruleName);
    void selectCity(int row);
    void limitCoordinateFields();
    GeoCoord readLatitude() const;
    GeoCoord readLongitude() const;

    CityModel *m_cityModel = nullptr;
    TimeZoneModel *m_timeZoneModel = nullptr;
    bool m_fillFromCity = false;
};
