#pragma once

#include <QPushButton>

namespace Talvik {

// A push button drawn as a command link: a bold title (the button's text) and
// an optional description under it, wrapped to the button's width.
class CommandButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CommandButton(QWidget *parent = nullptr);

    const QString &description() const { return m_description; }
    void setDescription(const QString &description);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;
    int titleHeight() const;
    int descriptionHeight(int width) const;

    QString m_description;
};

} // namespace Talvik
