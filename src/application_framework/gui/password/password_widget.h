#pragma once

#include "application_framework/gui/password/proxy_widget.h"
#include "talvik_widgets/translatable_widget.h"

#include <QLineEdit>

class QAction;

namespace Talvik {

// A password entry: masked until the user asks to see it, and masked again
// as soon as it loses the focus, so that a password is never left readable on
// a screen that was walked away from. showAction is the show and hide
// control; the owner places it (in the edit's trailing actions, a menu).
class PasswordWidget : public TranslatableWidget<ProxyWidget<QLineEdit>, Ui::NoForm>
{
    Q_OBJECT
public:
    explicit PasswordWidget(QWidget *parent = nullptr);
    ~PasswordWidget() override;

    QLineEdit *lineEdit() const { return widget(); }
    QAction *showAction() const { return m_showAction; }
    QString text() const { return widget()->text(); }
    void setText(const QString &text) { widget()->setText(text); }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void retranslate() override;

signals:
    // Return or Enter; the line edit itself never sees those keys.
    void returnPressed();
    void editingFinished();
    void textChanged(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void onShowToggled(bool shown);

    QAction *m_showAction;
};

// A line edit that shakes sideways on request, the way a refused entry is
// shown.
class ShakingLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // Starts one shake, or starts the running one over.
    void shake();
    void stopShaking();
    bool isShaking() const { return m_timerId != 0; }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void reset();

    int m_timerId = 0;
    int m_angle = 0;
};

} // namespace Talvik
