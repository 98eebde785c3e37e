#pragma once

#include <QObject>

class QAbstractSpinBox;
class QLineEdit;

namespace Talvik {

// Lives as a child of its spin box and filters the spin box's line edit: a
// mouse press or release while the line edit shows the special value text
// (one that stands for "automatic", say) selects that text whole and goes no
// further. Any other click passes unchanged.
class SpecialValueTextSelector : public QObject
{
    Q_OBJECT
public:
    explicit SpecialValueTextSelector(QAbstractSpinBox *spinBox);

    QLineEdit *lineEdit() const { return m_lineEdit; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractSpinBox *m_spinBox;
    QLineEdit *m_lineEdit = nullptr;
};

} // namespace Talvik
