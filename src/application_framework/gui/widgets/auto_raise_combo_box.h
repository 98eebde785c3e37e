#pragma once

#include <QComboBox>

// A combo box that shows its frame only while it has focus or the pointer is
// over it, so that rows of them read as text until used. With auto-raise off
// it is an ordinary framed combo box.
class AutoRaiseComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit AutoRaiseComboBox(QWidget *parent = nullptr);

    bool autoRaise() const { return m_autoRaise; }
    void setAutoRaise(bool autoRaise);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_autoRaise = true;
};
