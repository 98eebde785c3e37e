#pragma once

#include <QLineEdit>
#include <QPixmap>

namespace Talvik {

// A line edit for typing a filter: a magnifier inside its left edge, the
// placeholder "Search", a clear button, Escape to clear, and Up and Down
// announced so that a list beside it can follow the keys. It never takes the
// application's undo and redo shortcuts.
class SearchField : public QLineEdit
{
    Q_OBJECT

public:
    explicit SearchField(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

signals:
    void upPressed();
    void downPressed();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void loadIcon();
    int frameWidth() const;

    QPixmap m_icon;
    // The placeholder this field gave itself, in the language of the time.
    QString m_defaultPlaceholder;
};

} // namespace Talvik
