#pragma once

#include "application_framework/gui/widgets/abstract_properties_widget.h"
#include "talvik_widgets/translatable_widget.h"

#include "ui_panorama_item_properties_widget.h"

// The property panel of the content selected on a panorama: position, size in
// pixels or percent of the default size, lock, and the default size with a
// button that restores it. It holds nothing of its own: every edit goes to
// the attached PanoramaItemPropertyModel and every value comes back from it.
class PanoramaItemPropertiesWidget
    : public Talvik::TranslatableWidget<AbstractPropertiesWidget, Ui::PanoramaItemPropertiesWidget>
{
    Q_OBJECT
public:
    explicit PanoramaItemPropertiesWidget(QWidget *parent = nullptr);
    ~PanoramaItemPropertiesWidget() override;

    void retranslate() override;

protected:
    void propertyValueChanged(int property, const QVariant &value) override;
    void propertyFlagsChanged(int property, uint flags) override;

private:
    void connectSpinBox(Talvik::DeltaSpinBox *box, uint property);
    void onUnitsChanged(bool width);
    void showSize(bool width);
    void resetToDefault();
};
