#pragma once

#include "scheduling/event/location_data.h"
#include "talvik_widgets/translatable_widget.h"

#include <QWidget>

class CityModel;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class TimeZoneModel;

namespace Talvik {
class SearchableComboBox;
}

namespace Ui {

// The form of the site location: a city, latitude and longitude in
// degrees, minutes and seconds with their hemispheres, the UTC offset with
// its daylight-saving rule, and the rules that apply.
struct LocationWidget
{
    QGridLayout *gridLayout = nullptr;
    QLabel *cityLabel = nullptr;
    QHBoxLayout *cityLayout = nullptr;
    Talvik::SearchableComboBox *cityNameEdit = nullptr;
    QLabel *latitudeLabel = nullptr;
    QHBoxLayout *latLayout = nullptr;
    QSpinBox *latitudeDegreesEdit = nullptr;
    QLabel *latitudeDegreesLabel = nullptr;
    QSpinBox *latitudeMinutesEdit = nullptr;
    QLabel *latitudeMinutesLabel = nullptr;
    QSpinBox *latitudeSecondsEdit = nullptr;
    QLabel *latitudeSecondsLabel = nullptr;
    QComboBox *headingFromEquatorEdit = nullptr;
    QLabel *longitudeLabel = nullptr;
    QHBoxLayout *longLayout = nullptr;
    QSpinBox *longitudeDegreesEdit = nullptr;
    QLabel *longitudeDegreesLabel = nullptr;
    QSpinBox *longitudeMinutesEdit = nullptr;
    QLabel *longitudeMinutesLabel = nullptr;
    QSpinBox *longitudeSecondsEdit = nullptr;
    QLabel *longitudeSecondsLabel = nullptr;
    QComboBox *headingFromPrimeMeridianEdit = nullptr;
    QLabel *gmtOffsetLabel = nullptr;
    QHBoxLayout *gmtOffsetLayout = nullptr;
    QComboBox *timeZoneEdit = nullptr;
    QLabel *dstEnabledLabel = nullptr;
    QCheckBox *dstEnableEdit = nullptr;
    QLabel *dstOnRuleLabel = nullptr;
    QHBoxLayout *dstOnLayout = nullptr;
    QLineEdit *dstOnRuleEdit = nullptr;
    QLabel *dstOffRuleLabel = nullptr;
    QHBoxLayout *dstOffLayout = nullptr;
    QLineEdit *dstOffRuleEdit = nullptr;

    void setupUi(QWidget *widget);
    void retranslateUi(QWidget *widget);
};

} // namespace Ui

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
