/*
 * Renders the location form with Sydney picked and compares it with the stored image.
 */
#include "scheduling_widgets/location_widget.h"

#include "application_framework/gui/style/tamsel_style.h"
#include "scheduling/geo/city_model.h"
#include "scheduling/geo/time_zone_model.h"
#include "talvik_widgets/input/searchable_combo_box.h"

#include "orvello_test/screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <gtest/gtest.h>

// The calendar-locale form with a picked city, under the application's look.
TEST(LocationWidgetScreenshot, SydneyPicked)
{
    // QApplication takes ownership of the style, so it is not deleted here.
    auto *style = new Tamsel::TamselStyle;
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
    QApplication::setFont(Tamsel::TamselStyle::standardFont);

    // The models are declared before the form and so outlive it.
    CityModel cities(QStringLiteral(":/geo"));
    TimeZoneModel zones(QStringLiteral(":/geo"));
    LocationWidget form;
    form.setCityModel(&cities);
    form.setTimeZoneModel(&zones);
    form.setFillFromCity(true);
    // Comes last: the search needs the city list, and the filling must already be switched on.
    form.form().cityNameEdit->setCurrentIndex(form.form().cityNameEdit->findText("Sydney, Australia"));
    OrvelloTest::expectScreenshot(form, "location_widget", QSize(660, 240));
}
