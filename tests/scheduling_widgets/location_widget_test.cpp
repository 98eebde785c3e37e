/*
 * Drives the location form through its controls and reads the outcome back with getLocation. Three
 * inputs have to agree: the city box, the coordinate fields and the time zone box. Picking a city
 * fills the other two, while changing either of them deselects the city unless the values match a
 * listed one again. Daylight-saving rules are looked up in the city model by the rule name of the
 * chosen zone. Most tests share a fixture with both models set; the others build a bare form or
 * leave out the city model.
 */
#include "scheduling_widgets/location_widget.h"

#include "scheduling/geo/city_model.h"
#include "scheduling/geo/time_zone_model.h"
#include "talvik_widgets/input/search_field.h"
#include "talvik_widgets/input/searchable_combo_box.h"
#include "talvik_widgets/lists/shrink_wrapped_list_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The hemisphere is 0 for north or east and 1 for south or west.
GeoCoord coord(quint8 hemisphere, quint8 degrees, quint8 minutes, quint8 seconds)
{
    return GeoCoord{hemisphere, degrees, minutes, seconds};
}

// 33°52'04" S, equal to the listed city to the second, as a difference of one second already means
// another place.
const GeoCoord sydneyLatitude = coord(1, 33, 52, 4);
const GeoCoord sydneyLongitude = coord(0, 151, 12, 26);

// The form on the shipped city and offset lists, as the calendar-locale
// dialog sets it up.
class LocationWidgetTest : public ::testing::Test
{
protected:
    // The models go in before the form is shown, and filling is switched on so that a picked city
    // reaches the other fields.
    LocationWidgetTest()
    {
        form.setCityModel(&cities);
        form.setTimeZoneModel(&zones);
        form.setFillFromCity(true);
        form.show();
        // An ASSERT cannot be used here, because it returns from the function and a constructor
        // does not allow that.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    const Ui::LocationWidget &ui() const { return form.form(); }

    // Gives -1 when no entry has this text.
    int cityRow(const QString &text) const { return ui().cityNameEdit->findText(text); }

    // The user edits a coordinate field and leaves it.
    void editField(QSpinBox *field, int value)
    {
        // setValue alone does not emit editingFinished, which Qt sends when the user presses
        // Return or leaves the field. The helper emits it to complete the edit.
        field->setValue(value);
        emit field->editingFinished();
    }

    // Members are destroyed in reverse order, so the form goes before the models it points to.
    CityModel cities{QStringLiteral(":/geo")};
    TimeZoneModel zones{QStringLiteral(":/geo")};
    LocationWidget form;
};

TEST_F(LocationWidgetTest, PickingSydneyFillsEverythingIn)
{
    // The spies are attached before the pick, so their counts cover everything it sets off.
    QSignalSpy cityChanged(&form, &LocationWidget::cityChanged);
    QSignalSpy dstChanged(&form, &LocationWidget::dstEnabledChanged);
    const int sydney = cityRow("Sydney, Australia");
    // With -1 the next step would clear the selection and the failures below would mislead.
    ASSERT_GE(sydney, 0);
    ui().cityNameEdit->setCurrentIndex(sydney);

    // One pick is one signal, although it fills many fields.
    EXPECT_EQ(cityChanged.size(), 1);
    EXPECT_EQ(ui().latitudeDegreesEdit->value(), 33);
    EXPECT_EQ(ui().latitudeMinutesEdit->value(), 52);
    EXPECT_EQ(ui().latitudeSecondsEdit->value(), 4);
    EXPECT_EQ(ui().headingFromEquatorEdit->currentText(), "S");
    EXPECT_EQ(ui().longitudeDegreesEdit->value(), 151);
    EXPECT_EQ(ui().longitudeMinutesEdit->value(), 12);
    EXPECT_EQ(ui().longitudeSecondsEdit->value(), 26);
    EXPECT_EQ(ui().headingFromPrimeMeridianEdit->currentText(), "E");
    EXPECT_EQ(ui().timeZoneEdit->currentText(), "(UTC+10:00) Canberra, Melbourne, Sydney, Hobart");
    EXPECT_TRUE(ui().dstEnableEdit->isChecked());
    // Asserted, since the next line reads the first entry.
    ASSERT_EQ(dstChanged.size(), 1);
    EXPECT_TRUE(dstChanged.at(0).at(0).toBool());
    EXPECT_TRUE(ui().dstOnRuleEdit->text().contains("October")) << ui().dstOnRuleEdit->text().toStdString();
    EXPECT_TRUE(ui().dstOffRuleEdit->text().contains("April")) << ui().dstOffRuleEdit->text().toStdString();

    const LocationData location = form.getLocation();
    EXPECT_EQ(location.latitude, sydneyLatitude);
    EXPECT_EQ(location.longitude, sydneyLongitude);
    EXPECT_EQ(location.gmtOffset, 600);
    EXPECT_EQ(location.ruleName, "Australia");
    // Southern seasons: daylight saving starts in October and ends in April.
    EXPECT_EQ(location.daylightOn.month, 10);
    EXPECT_EQ(location.daylightOff.month, 4);
    EXPECT_TRUE(location.dstEnabled);

    // The daylight-saving flag follows the switch.
    ui().dstEnableEdit->setChecked(false);
    // The rule dates stay out of this check; only the flag is expected to follow.
    EXPECT_FALSE(form.getLocation().dstEnabled);
}

TEST_F(LocationWidgetTest, ASecondOffDeselectsTheCityAndBackReselectsIt)
{
    QSignalSpy custom(&form, &LocationWidget::customLocationChanged);
    const int sydney = cityRow("Sydney, Australia");
    ui().cityNameEdit->setCurrentIndex(sydney);

    // One second away from the listed 4 is enough to be another place.
    editField(ui().latitudeSecondsEdit, 5);
    EXPECT_EQ(ui().cityNameEdit->currentIndex(), -1);
    EXPECT_EQ(custom.size(), 1);
    LocationData location = form.getLocation();
    EXPECT_EQ(location.latitude, coord(1, 33, 52, 5));
    // With no city selected, the offset and the rule name come from the time zone box, which the
    // edit left alone.
    EXPECT_EQ(location.gmtOffset, 600);
    EXPECT_EQ(location.ruleName, "Australia");
    EXPECT_EQ(location.daylightOn.month, 10); // looked up by the rule name

    // The fields match the listed city again, and its offset row is still chosen, so the city is
    // selected as before.
    editField(ui().latitudeSecondsEdit, 4);
    EXPECT_EQ(ui().cityNameEdit->currentIndex(), sydney);
    // The signal follows each finished edit, also one that ends on a listed city.
    EXPECT_EQ(custom.size(), 2);
}

TEST_F(LocationWidgetTest, AnotherOffsetDeselectsTheCity)
{
    QSignalSpy zoneChanged(&form, &LocationWidget::timeZoneChanged);
    ui().cityNameEdit->setCurrentIndex(cityRow("Sydney, Australia"));
    // The row with offset 0 and no rule name. Both are needed to name a row, since zones with the
    // same offset can have different rules.
    ui().timeZoneEdit->setCurrentIndex(zones.indexOf(0, QString()).row());
    EXPECT_EQ(ui().cityNameEdit->currentIndex(), -1);
    // The spy was already listening when the city was picked. A count of 1 means that filling the
    // box from the city does not pass for a change by the user.
    EXPECT_EQ(zoneChanged.size(), 1);
    const LocationData location = form.getLocation();
    EXPECT_EQ(location.latitude, sydneyLatitude); // from the fields
    EXPECT_EQ(location.gmtOffset, 0);
    EXPECT_TRUE(location.ruleName.isEmpty());
}

TEST_F(LocationWidgetTest, SetLocationShowsWhatItCan)
{
    // A location to show and what the form should make of it. A cityRow of -1 means that no city
    // is selected.
    struct Case
    {
        const char *what;
        LocationData location;
        int cityRow;
        bool switchEnabled;
        bool switchChecked;
        bool rulesShown;
    };
    LocationData sydney;
    sydney.latitude = sydneyLatitude;
    sydney.longitude = sydneyLongitude;
    sydney.gmtOffset = 600;
    sydney.ruleName = "Australia";
    // Taken from the same model the form uses, so the case does not depend on the details of the
    // Australian rules.
    sydney.daylightOn = cities.getDstRules("Australia").daylightOn;
    sydney.daylightOff = cities.getDstRules("Australia").daylightOff;
    sydney.dstEnabled = true;

    LocationData noRules = sydney;
    // Only the name is cleared. The rule dates and the enabled flag stay set, yet the form is
    // expected to show neither, because it goes by the name.
    noRules.ruleName.clear();
    noRules.dstEnabled = true;

    // 10°20'30" N is not Sydney, but the rule name remains, so the switch stays usable and the
    // rules are shown.
    LocationData elsewhere = sydney;
    elsewhere.latitude = coord(0, 10, 20, 30);
    elsewhere.dstEnabled = false;

    const Case cases[] = {
        {"a listed city", sydney, cityRow("Sydney, Australia"), true, true, true},
        // The city's own offset row differs: not that city after all.
        {"a city's place with no rule", noRules, -1, false, false, false},
        {"no listed city", elsewhere, -1, true, false, true},
    };
    // One form runs through all cases in this order. The second must therefore clear the rule
    // texts and the check mark left by the first.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        form.setLocation(c.location);
        EXPECT_EQ(ui().cityNameEdit->currentIndex(), c.cityRow);
        EXPECT_EQ(ui().dstEnableEdit->isEnabled(), c.switchEnabled);
        EXPECT_EQ(ui().dstEnableEdit->isChecked(), c.switchChecked);
        EXPECT_EQ(ui().dstOnRuleEdit->text().isEmpty(), !c.rulesShown);
        EXPECT_EQ(ui().latitudeDegreesEdit->value(), c.location.latitude.degrees);
        EXPECT_EQ(ui().latitudeSecondsEdit->value(), c.location.latitude.seconds);
        // What the form gives back must match what went in, whether or not a city was found.
        EXPECT_EQ(form.getLocation().latitude, c.location.latitude);
        EXPECT_EQ(form.getLocation().gmtOffset, c.location.gmtOffset);
    }
}

// Stands outside the fixture because that always sets a city model.
TEST(LocationWidgetWithoutModels, SelectsNoCityAndLooksUpNoRules)
{
    TimeZoneModel zones{QStringLiteral(":/geo")};
    LocationWidget form;
    form.setTimeZoneModel(&zones);
    LocationData location;
    location.latitude = sydneyLatitude;
    location.longitude = sydneyLongitude;
    location.gmtOffset = 600;
    location.ruleName = "Australia";
    form.setLocation(location);
    EXPECT_EQ(form.form().cityNameEdit->currentIndex(), -1);
    const LocationData read = form.getLocation();
    EXPECT_EQ(read.latitude, sydneyLatitude);
    // The name survives through the zone list, while the rule dates would have to come from the
    // missing city model.
    EXPECT_EQ(read.ruleName, "Australia");
    EXPECT_FALSE(read.daylightOn.isSet());
}

TEST_F(LocationWidgetTest, CoordinatesStopAtFiftyNineAndAtThePoleAndAntimeridian)
{
    EXPECT_EQ(ui().latitudeMinutesEdit->maximum(), 59);
    EXPECT_EQ(ui().longitudeSecondsEdit->maximum(), 59);
    // Set before the degrees, so there is a value to lose when the limit drops.
    ui().latitudeMinutesEdit->setValue(30);
    // At 90 degrees the maximum for minutes becomes 0 and the spin box pulls its 30 down to it.
    // Otherwise the fields could show 90°30'.
    ui().latitudeDegreesEdit->setValue(90);
    EXPECT_EQ(ui().latitudeMinutesEdit->value(), 0);
    EXPECT_EQ(ui().latitudeMinutesEdit->maximum(), 0);
    // The limit returns to 59 as soon as the degrees leave the pole.
    ui().latitudeDegreesEdit->setValue(89);
    EXPECT_EQ(ui().latitudeMinutesEdit->maximum(), 59);
    ui().longitudeDegreesEdit->setValue(180);
    EXPECT_EQ(ui().longitudeSecondsEdit->maximum(), 0);
}

TEST_F(LocationWidgetTest, TheCityBoxFiltersItsPopup)
{
    Talvik::SearchableComboBox *box = ui().cityNameEdit;
    box->showPopup();
    // The lines below use the popup directly, so the test stops here if there is none.
    ASSERT_NE(box->popup(), nullptr);
    QTest::keyClicks(box->popup()->searchField(), "sydn");
    const QAbstractItemModel *shown = box->popup()->listView()->model();
    // With no rows the loop would check nothing and pass.
    ASSERT_GE(shown->rowCount(), 1);
    for (int row = 0; row < shown->rowCount(); ++row)
        EXPECT_TRUE(shown->index(row, 0).data().toString().contains("Sydn", Qt::CaseInsensitive));
    // Down moves into the filtered list and Return takes the entry, as a user would do with the
    // keyboard alone.
    QTest::keyClick(box->popup()->searchField(), Qt::Key_Down);
    QTest::keyClick(box->popup()->searchField(), Qt::Key_Return);
    EXPECT_TRUE(box->currentText().startsWith("Sydney"));
    // A pick from the popup fills the fields just like setCurrentIndex, here with Sydney's 151
    // degrees.
    EXPECT_EQ(ui().longitudeDegreesEdit->value(), 151);
}

// The form comes from its .ui file: every control keeps its object name, the
// labels and hemispheres have their texts, and the hemispheres carry 0 and 1.
TEST(LocationWidgetForm, ControlsKeepTheirNamesAndTexts)
{
    // No models are set, so what is found here comes from the form itself.
    LocationWidget form;
    EXPECT_EQ(form.objectName(), QStringLiteral("LocationWidget"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Project Properties"));
    const struct
    {
        const char *name;
        const char *text;
    } labels[] = {
        {"cityLabel", "City"},
        {"latitudeLabel", "Latitude"},
        {"latitudeDegreesLabel", "Degrees"},
        {"latitudeMinutesLabel", "Minutes"},
        {"latitudeSecondsLabel", "Seconds"},
        {"longitudeLabel", "Longitude"},
        {"longitudeDegreesLabel", "Degrees"},
        {"longitudeMinutesLabel", "Minutes"},
        {"longitudeSecondsLabel", "Seconds"},
        {"gmtOffsetLabel", "GMT offset"},
        {"dstEnabledLabel", "DST enabled"},
        {"dstOnRuleLabel", "DST on rule"},
        {"dstOffRuleLabel", "DST off rule"},
    };
    for (const auto &label : labels) {
        // findChild looks for the type as well as the name, so a control of another class also
        // gives null.
        const auto *widget = form.findChild<QLabel *>(QLatin1String(label.name));
        ASSERT_NE(widget, nullptr) << label.name;
        EXPECT_EQ(widget->text(), QLatin1String(label.text)) << label.name;
    }
    for (const char *name : {"cityNameEdit", "latitudeDegreesEdit", "latitudeMinutesEdit", "latitudeSecondsEdit",
                             "longitudeDegreesEdit", "longitudeMinutesEdit", "longitudeSecondsEdit", "timeZoneEdit",
                             "dstEnableEdit", "dstOnRuleEdit", "dstOffRuleEdit"})
        EXPECT_NE(form.findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
    for (const char *name :
         {"gridLayout", "cityLayout", "latLayout", "longLayout", "gmtOffsetLayout", "dstOnLayout", "dstOffLayout"})
        EXPECT_NE(form.findChild<QLayout *>(QLatin1String(name)), nullptr) << name;
    // Being a plain QComboBox would not do, as the search in the popup belongs to this class.
    EXPECT_NE(qobject_cast<Talvik::SearchableComboBox *>(form.form().cityNameEdit), nullptr);

    const struct
    {
        QComboBox *box;
        const char *first;
        const char *second;
    } hemispheres[] = {{form.form().headingFromEquatorEdit, "N", "S"},
                       {form.form().headingFromPrimeMeridianEdit, "E", "W"}};
    for (const auto &hemisphere : hemispheres) {
        ASSERT_EQ(hemisphere.box->count(), 2);
        EXPECT_EQ(hemisphere.box->itemText(0), QLatin1String(hemisphere.first));
        EXPECT_EQ(hemisphere.box->itemText(1), QLatin1String(hemisphere.second));
        // The data are the hemisphere values of GeoCoord, 0 for N and E and 1 for S and W.
        // Swapping the entries without their data would turn Sydney's latitude to the north.
        EXPECT_EQ(hemisphere.box->itemData(0), QVariant(0));
        EXPECT_EQ(hemisphere.box->itemData(1), QVariant(1));
    }
}

} // namespace
