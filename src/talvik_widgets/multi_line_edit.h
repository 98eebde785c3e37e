#pragma once

#include <QPlainTextEdit>

namespace Talvik {

// A plain-text editor for editing in place: Return or losing the focus
// finishes, and with auto-resize on the editor grows and shrinks vertically
// with its text inside a band of its parent, from its anchor top downwards or,
// when the text needs more room than is left below the anchor, upwards from
// the band's bottom.
class MultiLineEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit MultiLineEdit(QWidget *parent = nullptr);
    explicit MultiLineEdit(const QString &text, QWidget *parent = nullptr);

    bool autoResize() const { return m_autoResize; }
    int topLimit() const { return m_topLimit; }
    int bottomLimit() const { return m_bottomLimit; }
    int anchorTop() const { return m_anchorTop; }

    // Band limits and the anchor are in the parent's coordinates.
    void setAutoResize(bool autoResize);
    void setTopLimit(int top);
    void setBottomLimit(int bottom);
    void setAnchorTop(int top);

signals:
    void editingFinished();

public slots:
    void onTextChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refit();

    bool m_autoResize = false;
    int m_topLimit = 0;
    int m_bottomLimit = 100;
    int m_anchorTop = 0;
};

} // namespace Talvik
