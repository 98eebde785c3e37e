#include "talvik_widgets/utilities/special_value_text_selector.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QLineEdit>

namespace Talvik {

SpecialValueTextSelector::SpecialValueTextSelector(QAbstractSpinBox *spinBox) : QObject(spinBox), m_spinBox(spinBox)
{
    for (QObject *child : spinBox->children()) {
        if (auto *lineEdit = qobject_cast<QLineEdit *>(child)) {
            m_lineEdit = lineEdit;
            lineEdit->installEventFilter(this);
            break;
        }
    }
}

bool SpecialValueTextSelector::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_lineEdit || !m_lineEdit->isEnabled())
        return false;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    // A spin box without a special value text has nothing to select: its
    // empty text would otherwise match an empty line edit.
    const QString special = m_spinBox->specialValueText();
    if (special.isEmpty() || m_lineEdit->text() != special)
        return false;
    m_lineEdit->selectAll();
    return true;
}

} // namespace Talvik
