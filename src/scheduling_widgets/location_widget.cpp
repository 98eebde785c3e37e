/*
 * Keeps a location form's fields in step with each other and turns them into a LocationData and
 * back. User changes arrive through the signals connected in the constructor, and their handlers
 * update the other fields and then tell the owner. Updates made by code go through helpers that
 * block a control's signals, because Qt reports programmatic changes like the user's and the
 * handlers would set each other off. The selected rows of the two models are the shared state: a
 * selected city supplies coordinates, offset and rule to getLocation, and the typed fields count
 * only without one.
 */
#include "scheduling_widgets/location_widget.h"

#include "scheduling/geo/city_model.h"
#include "scheduling/geo/geo_tables.h"
#include "scheduling/geo/time_zone_model.h"
#include "talvik_core/core/date_time.h"
#include "talvik_widgets/input/searchable_combo_box.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>

#include <initializer_list>
#include <optional>

namespace {

// The rule in the form the display texts take; weekdays 1-6 are Monday to
// Saturday in both, and 0 and 7 Sunday.
DstRuleFields toFields(const DaylightSavingRule &rule)
{
    DstRuleFields fields;
    fields.month = rule.month;
    fields.weekday = rule.weekday;
    fields.dayOfMonth = rule.day;
    fields.timeReference = rule.timeKind;
    fields.minutes = rule.minutes;
    return fields;
}

// The hemisphere entries carry 0 (north, east) and 1. A stored coordinate
// reads any other byte as south or west, except an unset one, whose 0 degrees
// this form reads back as north and east: the boxes show what the fields hold.
void selectHemisphere(QComboBox *box, quint8 hemisphere)
{
    // findData finds an entry only by the data the constructor gave it; without that it returns -1
    // and the box would go blank.
    const QSignalBlocker blocker(box);
    const bool firstEntry = hemisphere == 0 || hemisphere == GeoCoord::unsetHemisphere;
    box->setCurrentIndex(box->findData(firstEntry ? 0 : 1));
}

// QSpinBox clamps the value to its present range, so the range has to be right before the call.
// Since valueChanged is blocked, a caller that sets degrees must run limitCoordinateFields itself.
void setSpinValue(QSpinBox *spinBox, int value)
{
    const QSignalBlocker blocker(spinBox);
    spinBox->setValue(value);
}

} // namespace

LocationWidget::LocationWidget(QWidget *parent) : TranslatableWidget(parent)
{
    // The form has the hemispheres' texts; the data says which is which.
    for (QComboBox *hemisphere : {ui.headingFromEquatorEdit, ui.headingFromPrimeMeridianEdit}) {
        hemisphere->setItemData(0, 0);
        hemisphere->setItemData(1, 1);
    }

    // The larger of the two hints serves both boxes, so they come out equally wide and neither is
    // narrower than its own content asks for.
    const int degreesWidth =
        std::max(ui.latitudeDegreesEdit->minimumSizeHint().width(), ui.longitudeDegreesEdit->minimumSizeHint().width());
    ui.latitudeDegreesEdit->setMinimumWidth(degreesWidth);
    ui.longitudeDegreesEdit->setMinimumWidth(degreesWidth);

    // The rule fields only display text. As they take no focus, setTabOrderChain leaves them out.
    for (QLineEdit *rule : {ui.dstOnRuleEdit, ui.dstOffRuleEdit}) {
        rule->setFrame(false);
        rule->setReadOnly(true);
        rule->setFocusPolicy(Qt::NoFocus);
    }

    // currentIndexChanged also fires when code moves the index, which is why selectCity,
    // selectOffset and selectHemisphere block it.
    connect(ui.cityNameEdit, &QComboBox::currentIndexChanged, this, &LocationWidget::cityWasChosen);
    // editingFinished comes on Enter or when the field loses focus, so the city is not looked up
    // for half-typed numbers.
    for (QSpinBox *field : {ui.latitudeDegreesEdit, ui.latitudeMinutesEdit, ui.latitudeSecondsEdit,
                            ui.longitudeDegreesEdit, ui.longitudeMinutesEdit, ui.longitudeSecondsEdit})
        connect(field, &QSpinBox::editingFinished, this, &LocationWidget::coordinatesWereEdited);
    for (QComboBox *hemisphere : {ui.headingFromEquatorEdit, ui.headingFromPrimeMeridianEdit})
        connect(hemisphere, &QComboBox::currentIndexChanged, this, &LocationWidget::coordinatesWereEdited);
    connect(ui.timeZoneEdit, &QComboBox::currentIndexChanged, this, &LocationWidget::offsetWasChosen);
    connect(ui.dstEnableEdit, &QCheckBox::toggled, this, &LocationWidget::dstEnabledChanged);
    // A pole or the antimeridian has no minutes or seconds beyond it.
    for (QSpinBox *degrees : {ui.latitudeDegreesEdit, ui.longitudeDegreesEdit})
        connect(degrees, &QSpinBox::valueChanged, this, &LocationWidget::limitCoordinateFields);
}

void LocationWidget::setCityModel(CityModel *model)
{
    if (model == m_cityModel)
        return;
    m_cityModel = model;
    // setModel may move the current index by itself; blocked, neither that nor the reset to -1
    // reaches cityWasChosen.
    const QSignalBlocker blocker(ui.cityNameEdit);
    ui.cityNameEdit->setModel(model);
    ui.cityNameEdit->setCurrentIndex(-1);
}

// Setting the same model again keeps the chosen row. The width of the opened list is measured here
// once, from the entries the model holds at this moment, with room added for a scroll bar.
void LocationWidget::setTimeZoneModel(TimeZoneModel *model)
{
    if (model == m_timeZoneModel)
        return;
    m_timeZoneModel = model;
    const QSignalBlocker blocker(ui.timeZoneEdit);
    ui.timeZoneEdit->setModel(model);
    ui.timeZoneEdit->setCurrentIndex(-1);
    // The field is as wide as a usual zone's name, not the longest one
    // (which lists a dozen cities and would widen the form past a small
    // screen); the list it opens shows every name whole.
    if (QAbstractItemView *list = ui.timeZoneEdit->view())
        list->setMinimumWidth(list->sizeHintForColumn(0) + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void LocationWidget::setFillFromCity(bool fill)
{
    // When false, choosing a city only emits cityChanged and leaves the other fields alone;
    // getLocation still reads the city's own data.
    m_fillFromCity = fill;
}

void LocationWidget::setLabelColumnWidth(int width)
{
    ui.gridLayout->setColumnMinimumWidth(0, width);
}

QWidget *LocationWidget::setTabOrderChain(QWidget *before, QWidget *after)
{
    QWidget *chain[] = {before,
                        ui.cityNameEdit,
                        ui.latitudeDegreesEdit,
                        ui.latitudeMinutesEdit,
                        ui.latitudeSecondsEdit,
                        ui.headingFromEquatorEdit,
                        ui.longitudeDegreesEdit,
                        ui.longitudeMinutesEdit,
                        ui.longitudeSecondsEdit,
                        ui.headingFromPrimeMeridianEdit,
                        ui.timeZoneEdit,
                        ui.dstEnableEdit,
                        after};
    // Null widgets are skipped, so with a null before the first link runs from the city box to the
    // latitude degrees, and with a null after the daylight-saving box is returned. The result can
    // serve as before for whatever follows.
    QWidget *last = nullptr;
    for (QWidget *widget : chain) {
        if (!widget)
            continue;
        if (last)
            setTabOrder(last, widget);
        last = widget;
    }
    return last;
}

// Lowering a maximum makes the spin box clamp its value: going from 89° 30' to 90° turns the
// minutes to 0. Going back to 89° allows 59 again but does not bring the 30 back.
void LocationWidget::limitCoordinateFields()
{
    const bool atPole = ui.latitudeDegreesEdit->value() == 90;
    const bool atAntimeridian = ui.longitudeDegreesEdit->value() == 180;
    for (QSpinBox *field : {ui.latitudeMinutesEdit, ui.latitudeSecondsEdit}) {
        const QSignalBlocker blocker(field);
        field->setMaximum(atPole ? 0 : 59);
    }
    for (QSpinBox *field : {ui.longitudeMinutesEdit, ui.longitudeSecondsEdit}) {
        const QSignalBlocker blocker(field);
        field->setMaximum(atAntimeridian ? 0 : 59);
    }
}

// Unblocked, selecting a row here would run cityWasChosen, which could overwrite the very fields
// that led to this city and would emit cityChanged.
void LocationWidget::selectCity(int row)
{
    const QSignalBlocker blocker(ui.cityNameEdit);
    ui.cityNameEdit->setCurrentIndex(row);
}

void LocationWidget::selectCityAt(const GeoCoord &latitude, const GeoCoord &longitude)
{
    // An invalid index has row -1, so a failed lookup deselects the city, just as having no model
    // does.
    selectCity(m_cityModel ? m_cityModel->indexOf(latitude, longitude).row() : -1);
}

// Offset and rule name are looked up together, since zones can share an offset and differ in their
// rule. Unblocked, the change would run offsetWasChosen and drop the selected city.
void LocationWidget::selectOffset(qint32 offset, const QString &ruleName)
{
    const QSignalBlocker blocker(ui.timeZoneEdit);
    ui.timeZoneEdit->setCurrentIndex(m_timeZoneModel ? m_timeZoneModel->indexOf(offset, ruleName).row() : -1);
}

void LocationWidget::showCoordinates(const QVariant &latitude, const QVariant &longitude)
{
    // Both values must hold a GeoCoord, or the form keeps what it shows; half a position is never
    // written.
    if (latitude.metaType() != QMetaType::fromType<GeoCoord>() ||
        longitude.metaType() != QMetaType::fromType<GeoCoord>())
        return;
    const auto lat = latitude.value<GeoCoord>();
    const auto lon = longitude.value<GeoCoord>();
    selectHemisphere(ui.headingFromEquatorEdit, lat.hemisphere);
    selectHemisphere(ui.headingFromPrimeMeridianEdit, lon.hemisphere);
    // Degrees first, so that the limits at a pole or the antimeridian are
    // those of the new value.
    setSpinValue(ui.latitudeDegreesEdit, lat.degrees);
    setSpinValue(ui.longitudeDegreesEdit, lon.degrees);
    // The blocked degree boxes have not triggered this. If the form showed 90° and gets 45° 30',
    // the minutes' maximum is still 0 until this call, and the 30 would be clamped to 0.
    limitCoordinateFields();
    setSpinValue(ui.latitudeMinutesEdit, lat.minutes);
    setSpinValue(ui.latitudeSecondsEdit, lat.seconds);
    setSpinValue(ui.longitudeMinutesEdit, lon.minutes);
    setSpinValue(ui.longitudeSecondsEdit, lon.seconds);
}

void LocationWidget::showRules(const DaylightSavingRule &on, const DaylightSavingRule &off)
{
    ui.dstOnRuleEdit->setText(describeDstRule(toFields(on)));
    ui.dstOffRuleEdit->setText(describeDstRule(toFields(off)));
    // Show a text too long for the field from its beginning.
    ui.dstOnRuleEdit->setCursorPosition(0);
    ui.dstOffRuleEdit->setCursorPosition(0);
}

void LocationWidget::clearRules()
{
    ui.dstOnRuleEdit->clear();
    ui.dstOffRuleEdit->clear();
}

namespace {

GeoCoord readCoordinate(const QComboBox *hemisphere, const QSpinBox *degrees, const QSpinBox *minutes,
                        const QSpinBox *seconds)
{
    GeoCoord coordinate;
    // With no entry selected the hemisphere reads as 0. An unset hemisphere, which
    // selectHemisphere shows as the first entry, therefore comes back as 0 and not as unset.
    coordinate.hemisphere = hemisphere->currentIndex() < 0 ? 0 : quint8(hemisphere->currentData().toInt());
    coordinate.degrees = quint8(degrees->value());
    coordinate.minutes = quint8(minutes->value());
    coordinate.seconds = quint8(seconds->value());
    return coordinate;
}

} // namespace

GeoCoord LocationWidget::readLatitude() const
{
    return readCoordinate(ui.headingFromEquatorEdit, ui.latitudeDegreesEdit, ui.latitudeMinutesEdit,
                          ui.latitudeSecondsEdit);
}

GeoCoord LocationWidget::readLongitude() const
{
    return readCoordinate(ui.headingFromPrimeMeridianEdit, ui.longitudeDegreesEdit, ui.longitudeMinutesEdit,
                          ui.longitudeSecondsEdit);
}

void LocationWidget::cityWasChosen(int row)
{
    // A cleared selection is no choice: the fields keep their values and the owner is not told.
    if (row < 0)
        return;
    if (m_fillFromCity && m_cityModel) {
        const QModelIndex city = m_cityModel->index(row, 0);
        showCoordinates(city.data(CityModel::LatitudeRole), city.data(CityModel::LongitudeRole));

        const qint32 offset = city.data(CityModel::OffsetRole).toInt();
        const QString ruleName = city.data(CityModel::RuleNameRole).toString();
        selectOffset(offset, ruleName);

        // The city's own rules come first, then those the model knows by the rule name. With
        // neither, the optional stays empty, which unticks the box and clears both rule texts.
        std::optional<DstRules> rules;
        const QVariant cityRules = city.data(CityModel::DstRulesRole);
        if (cityRules.metaType() == QMetaType::fromType<DstRules>())
            rules = cityRules.value<DstRules>();
        else if (!ruleName.isEmpty())
            rules = m_cityModel->getDstRules(ruleName);
        // Not blocked: the owner hears of the switch changing.
        ui.dstEnableEdit->setChecked(rules.has_value());
        if (rules)
            showRules(rules->daylightOn, rules->daylightOff);
        else
            clearRules();
    }
    // Emitted last, so that an owner calling getLocation from its slot finds the form already
    // filled.
    emit cityChanged();
}

void LocationWidget::coordinatesWereEdited()
{
    // Only the city selection follows the coordinates; offset and rules stay. The selection is
    // silent, so the owner hears customLocationChanged and not cityChanged.
    selectCityAt(readLatitude(), readLongitude());
    emit customLocationChanged();
}

void LocationWidget::offsetWasChosen(int)
{
    // getLocation prefers a selected city's offset, so the city must go or the offset just chosen
    // would be ignored. The coordinates remain in their fields.
    selectCity(-1);
    emit timeZoneChanged();
}

// The controls that report to the owner are changed with signals blocked, so loading a location
// does not look like an edit. City and offset must both be selected before the comparison at the
// end, which reads their rows.
void LocationWidget::setLocation(const LocationData &location)
{
    selectCityAt(location.latitude, location.longitude);
    showCoordinates(QVariant::fromValue(location.latitude), QVariant::fromValue(location.longitude));
    selectOffset(location.gmtOffset, location.ruleName);

    // An empty rule name means there is no daylight saving to switch: the box is disabled and
    // unticked whatever dstEnabled says.
    const bool hasRules = !location.ruleName.isEmpty();
    {
        const QSignalBlocker blocker(ui.dstEnableEdit);
        ui.dstEnableEdit->setEnabled(hasRules);
        ui.dstEnableEdit->setChecked(hasRules && location.dstEnabled);
    }
    ui.dstOnRuleEdit->setEnabled(location.dstEnabled);
    ui.dstOffRuleEdit->setEnabled(location.dstEnabled);
    if (hasRules)
        showRules(location.daylightOn, location.daylightOff);
    else
        clearRules();

    // A city whose offset or rule differs from the chosen offset row is not
    // the site's city after all.
    const int cityRow = ui.cityNameEdit->currentIndex();
    // The city was found by coordinates alone. Left selected with another offset or rule, it would
    // make getLocation return the city's values in place of the loaded ones. Without a selected
    // offset row nothing can be compared, and the city is deselected too.
    if (cityRow >= 0 && m_cityModel) {
        const QModelIndex city = m_cityModel->index(cityRow, 0);
        const int offsetRow = ui.timeZoneEdit->currentIndex();
        bool same = false;
        if (offsetRow >= 0 && m_timeZoneModel) {
            const QModelIndex zone = m_timeZoneModel->index(offsetRow, 0);
            same = city.data(CityModel::OffsetRole).toInt() == zone.data(TimeZoneModel::OffsetRole).toInt() &&
                   city.data(CityModel::RuleNameRole).toString() == zone.data(TimeZoneModel::RuleNameRole).toString();
        }
        if (!same)
            selectCity(-1);
    }
}

LocationData LocationWidget::getLocation() const
{
    LocationData location;
    DstRules rules;
    const int cityRow = ui.cityNameEdit->currentIndex();
    // A city box whose text is empty counts as no city, even if a row is still current.
    if (!ui.cityNameEdit->currentText().isEmpty() && cityRow >= 0 && m_cityModel) {
        const QModelIndex city = m_cityModel->index(cityRow, 0);
        const QVariant latitude = city.data(CityModel::LatitudeRole);
        const QVariant longitude = city.data(CityModel::LongitudeRole);
        if (latitude.metaType() == QMetaType::fromType<GeoCoord>() &&
            longitude.metaType() == QMetaType::fromType<GeoCoord>()) {
            location.latitude = latitude.value<GeoCoord>();
            location.longitude = longitude.value<GeoCoord>();
        }
        // The offset is narrowed to 16 bits, so the models' values must lie within -32768 to
        // 32767.
        location.gmtOffset = qint16(city.data(CityModel::OffsetRole).toInt());
        location.ruleName = city.data(CityModel::RuleNameRole).toString();
        const QVariant cityRules = city.data(CityModel::DstRulesRole);
        if (cityRules.metaType() == QMetaType::fromType<DstRules>())
            rules = cityRules.value<DstRules>();
    } else {
        // Without a city the typed coordinates count, with the chosen offset row. If no row is
        // chosen, offset and rule name keep LocationData's defaults.
        location.latitude = readLatitude();
        location.longitude = readLongitude();
        const int offsetRow = ui.timeZoneEdit->currentIndex();
        if (offsetRow >= 0 && m_timeZoneModel) {
            const QModelIndex zone = m_timeZoneModel->index(offsetRow, 0);
            location.gmtOffset = qint16(zone.data(TimeZoneModel::OffsetRole).toInt());
            location.ruleName = zone.data(TimeZoneModel::RuleNameRole).toString();
        }
        // The zone supplies only the rule's name; the rules themselves come from the city model,
        // and without one they stay at their defaults.
        if (!location.ruleName.isEmpty() && m_cityModel)
            rules = m_cityModel->getDstRules(location.ruleName);
    }
    location.daylightOn = rules.daylightOn;
    location.daylightOff = rules.daylightOff;
    location.dstEnabled = ui.dstEnableEdit->isChecked();
    return location;
}
