/*
 * Draws a magnifier inside a line edit and settles which keys the field keeps and which go on to
 * the window. Keys are decided in two steps: event answers the ShortcutOverride that Qt sends
 * ahead of a key press, and keyPressEvent then acts on the keys that were claimed. The icon, the
 * text margin and the painted position all depend on the style's frame width, so loadIcon runs
 * again when the style changes.
 */
#include "talvik_widgets/input/search_field.h"

#include "talvik_widgets/kit_resources.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QStyle>
#include <QSvgRenderer>

static void registerSearchIcons()
{
    // This macro must be used outside any namespace, hence a function at file level.
    Q_INIT_RESOURCE(search_icons);
}

namespace Talvik {

namespace {

constexpr int iconSize = 14;

QPixmap searchIcon(qreal devicePixelRatio)
{
    // The static initialiser runs the registration once, on the first call.
    static const bool registered = (registerSearchIcons(), true);
    (void)registered;
    initialiseKitResources();
    QSvgRenderer renderer(QStringLiteral("talvik:/talvik_widgets/icons/search.svg"));
    QPixmap pixmap(QSize(iconSize, iconSize) * devicePixelRatio);
    // A new pixmap holds undefined pixels, and an unreadable image leaves it transparent but of
    // the right size, so the layout does not change.
    pixmap.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    // Set after painting, so the image fills the raw pixels: at ratio 2 it is drawn 28 pixels wide
    // and then counts as 14.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

bool isUndoOrRedo(QKeyEvent *event)
{
    return event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
}

} // namespace

SearchField::SearchField(QWidget *parent) : QLineEdit(parent)
{
    m_defaultPlaceholder = tr("Search");
    setPlaceholderText(m_defaultPlaceholder);
    setClearButtonEnabled(true);
    loadIcon();
}

int SearchField::frameWidth() const
{
    return style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
}

void SearchField::loadIcon()
{
    m_icon = searchIcon(devicePixelRatioF());
    const int iconWidth = qRound(m_icon.deviceIndependentSize().width());
    // Must agree with paintEvent, which draws the icon at frame width + 3: with a frame of 1 the
    // icon spans 4 to 18, and the text margin is 1 + 14 + 3 = 18.
    setTextMargins(frameWidth() + iconWidth + 3, 0, 0, 0);
}

QSize SearchField::minimumSizeHint() const
{
    QSize size = QLineEdit::minimumSizeHint();
    const QSizeF icon = m_icon.deviceIndependentSize();
    const int frame = 2 * frameWidth();
    size.setWidth(std::max(size.width(), qRound(icon.width()) + frame));
    size.setHeight(std::max(size.height(), qRound(icon.height()) + frame));
    return size;
}

void SearchField::paintEvent(QPaintEvent *event)
{
    // The line edit paints its background first; the icon would be covered otherwise.
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    const int iconHeight = qRound(m_icon.deviceIndependentSize().height());
    painter.drawPixmap(frameWidth() + 3, (height() - iconHeight) / 2, m_icon);
}

void SearchField::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (text().isEmpty()) {
            // Nothing to clear: let the window have it (a dialog closes).
            event->ignore();
            return;
        }
        clear();
        return;
    case Qt::Key_Up: emit upPressed(); return;
    case Qt::Key_Down: emit downPressed(); return;
    default: QLineEdit::keyPressEvent(event);
    }
}

bool SearchField::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // After the line edit has taken the focus, so that its own handling
        // does not undo the selection.
        {
            const bool result = QLineEdit::event(event);
            selectAll();
            return result;
        }
    // Accepting claims the key, so it arrives as a key press instead of setting off a shortcut.
    // Ignoring leaves it to the window's shortcuts.
    case QEvent::ShortcutOverride: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            // With an empty field, a dialog's Escape still works.
            if (!text().isEmpty()) {
                event->accept();
                return true;
            }
            event->ignore();
            return false;
        }
        // Without this, a shortcut on an arrow key would keep upPressed and downPressed from being
        // emitted.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            event->accept();
            return true;
        }
        // Returns before the base class, which would claim these keys for its own undo history.
        if (isUndoOrRedo(key)) {
            // The application's undo and redo, not the field's.
            event->ignore();
            return false;
        }
        break;
    }
    case QEvent::LanguageChange:
        // An owner that put a placeholder of its own ("Search in Media")
        // words it again itself, before its children hear of the change.
        if (placeholderText() == m_defaultPlaceholder)
            setPlaceholderText(tr("Search"));
        // Updated even when an owner's placeholder is showing, so that later comparisons use the
        // current language.
        m_defaultPlaceholder = tr("Search");
        break;
    case QEvent::StyleChange: loadIcon(); break;
    default: break;
    }
    return QLineEdit::event(event);
}

} // namespace Talvik
