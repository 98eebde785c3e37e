#pragma once

#include <QLabel>

// The caption of a group of actions. Its button text takes the palette's
// text colour, in every colour group and after every palette change, so that
// captions read like the text around them and not like buttons.
class ActionGroupLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ActionGroupLabel(const QString &text, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    void applyTextColour();

    bool m_applying = false;
};
