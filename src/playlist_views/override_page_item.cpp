/*
 * Keeps the state that the override page binds to and draws the pictures of its buttons. The
 * item's setters store a value and then signal it, while command marks and their reach live in two
 * maps keyed by playlist id and share one change signal. The image provider works apart from the
 * item: everything it needs is in the requested id, from which it loads the picture, lays the
 * selection pattern over it, darkens it and scales it, in that order.
 */
#include "playlist_views/override_page_item.h"

#include "talvik_widgets/checkerboard_brush.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>

PlaylistOverrideItem::PlaylistOverrideItem(QQuickItem *parent) : QQuickItem(parent)
{
}

QString PlaylistOverrideItem::nextPageText() const
{
    return QCoreApplication::translate("PlaylistOverrideItem", "Next Page");
}

QString PlaylistOverrideItem::prevPageText() const
{
    return QCoreApplication::translate("PlaylistOverrideItem", "Previous Page");
}

// The member is stored before the signal goes out, so a receiver that reads the property back gets
// the new value.
#define ORVELLO_OVERRIDE_SETTER(setter, member, type, changed)                                                         \
    void PlaylistOverrideItem::setter(type value)                                                                      \
    {                                                                                                                  \
        if (member == value)                                                                                           \
            return;                                                                                                    \
        member = value;                                                                                                \
        emit changed(value);                                                                                           \
    }

ORVELLO_OVERRIDE_SETTER(setRowCount, m_rowCount, int, rowCountChanged)
ORVELLO_OVERRIDE_SETTER(setColumnCount, m_columnCount, int, columnCountChanged)
ORVELLO_OVERRIDE_SETTER(setGridSpacing, m_gridSpacing, int, gridSpacingChanged)
ORVELLO_OVERRIDE_SETTER(setFontSize, m_fontSize, int, fontSizeChanged)
ORVELLO_OVERRIDE_SETTER(setFooterFontSize, m_footerFontSize, int, footerFontSizeChanged)
ORVELLO_OVERRIDE_SETTER(setMasterStatusVisible, m_masterStatusVisible, bool, masterStatusVisibleChanged)
ORVELLO_OVERRIDE_SETTER(setMasterStatusText, m_masterStatusText, QString, masterStatusTextChanged)
ORVELLO_OVERRIDE_SETTER(setBackgroundColour, m_backgroundColour, QColor, backgroundColourChanged)
ORVELLO_OVERRIDE_SETTER(setBackgroundTextColour, m_backgroundTextColour, QColor, backgroundTextColourChanged)
ORVELLO_OVERRIDE_SETTER(setPreviousVisible, m_previousVisible, bool, previousVisibleChanged)
ORVELLO_OVERRIDE_SETTER(setNextVisible, m_nextVisible, bool, nextVisibleChanged)
ORVELLO_OVERRIDE_SETTER(setDragAllowed, m_dragAllowed, bool, dragAllowedChanged)
ORVELLO_OVERRIDE_SETTER(setEditMode, m_editMode, bool, editModeChanged)

#undef ORVELLO_OVERRIDE_SETTER

void PlaylistOverrideItem::setBackgroundImageSource(QString source)
{
    // Written out by hand because the signal carries a QUrl while the property is a QString, which
    // the macro cannot express.
    if (m_backgroundImageSource == source)
        return;
    m_backgroundImageSource = source;
    emit backgroundImageSourceChanged(QUrl(source, QUrl::TolerantMode));
}

PlaylistOverrideItem::CommandState PlaylistOverrideItem::commandState(quint32 playlistId) const
{
    // A playlist without an entry reads as NoCommand. Keys are decimal text, so playlist 7 is
    // found under "7".
    return CommandState(m_commandStates.value(QString::number(playlistId), int(NoCommand)).toInt());
}

void PlaylistOverrideItem::setCommandState(quint32 playlistId, CommandState state)
{
    if (commandState(playlistId) == state)
        return;
    // NoCommand is stored as the absence of an entry, which lets clearCommandStates tell by
    // isEmpty() that no mark is left. The reach goes with it, as it would otherwise outlive its
    // mark.
    if (state == NoCommand) {
        m_commandStates.remove(QString::number(playlistId));
        m_commandReach.remove(QString::number(playlistId));
    } else
        m_commandStates.insert(QString::number(playlistId), int(state));
    emit commandStatesChanged();
}

QString PlaylistOverrideItem::commandReach(quint32 playlistId) const
{
    return m_commandReach.value(QString::number(playlistId)).toString();
}

void PlaylistOverrideItem::setCommandReach(quint32 playlistId, const QString &reach)
{
    // A missing entry reads as an empty string, so clearing a reach that was not set signals
    // nothing.
    if (commandReach(playlistId) == reach)
        return;
    if (reach.isEmpty())
        m_commandReach.remove(QString::number(playlistId));
    else
        m_commandReach.insert(QString::number(playlistId), reach);
    emit commandStatesChanged();
}

void PlaylistOverrideItem::clearCommandStates()
{
    if (m_commandStates.isEmpty() && m_commandReach.isEmpty())
        return;
    m_commandStates.clear();
    m_commandReach.clear();
    emit commandStatesChanged();
}

namespace {

// Each channel squared, as a gamma of one half darkens it: a running
// playlist's picture stands back behind its position and time.
QPixmap dimmed(const QPixmap &pixmap)
{
    // Adding 127 rounds to the nearest value: 200 gives 40127 / 255 = 157, where plain division
    // would give 156. 0 and 255 map to themselves.
    const auto square = [](int channel) { return (channel * channel + 127) / 255; };
    // Unpremultiplied, so that a half-transparent pixel darkens as an opaque
    // one of its colour does.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        // The cast relies on the conversion to Format_ARGB32, whose pixels are 32 bits wide and
        // laid out as QRgb.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            line[x] = qRgba(square(qRed(pixel)), square(qGreen(pixel)), square(qBlue(pixel)), qAlpha(pixel));
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace

// The Pixmap type makes the engine call requestPixmap rather than requestImage.
PlaylistImageProvider::PlaylistImageProvider() : QQuickImageProvider(QQuickImageProvider::Pixmap)
{
}

QPixmap PlaylistImageProvider::requestPixmap(const QString &id, QSize *size, const QSize &requestedSize)
{
    static const QString dimmedMark = QStringLiteral("dimmed_");
    static const QString checked = QStringLiteral("checked");
    static const QString notChecked = QStringLiteral("not_checked");
    const bool dim = id.startsWith(dimmedMark);
    const QString look = dim ? id.mid(dimmedMark.size()) : id;
    // "not_checked" does not start with "checked", so the test is unambiguous. For
    // "dimmed_not_checked%2Fa.png" the first 7 characters are dropped, then 11, and the path is
    // /a.png.
    const bool selected = look.startsWith(checked);
    // The page encodes the path, so that the characters a URL gives a meaning
    // to reach us as the file name's own.
    const QString path = QUrl::fromPercentEncoding(look.mid(selected ? checked.size() : notChecked.size()).toUtf8());

    // Without a path only the size of this 20 x 20 pixmap is used; its pixels are uninitialised
    // and never drawn. A file that cannot be loaded gives a null pixmap and leaves at the isNull()
    // test below.
    const QPixmap loaded = path.isEmpty() ? QPixmap(20, 20) : QPixmap(path);
    if (size)
        *size = loaded.size();
    QPixmap canvas(loaded.size());
    if (canvas.isNull())
        return canvas;
    // A new pixmap has undefined contents, and the composition below depends on the canvas being
    // clear where no pattern is drawn.
    canvas.fill(Qt::transparent);
    {
        // The inner block ends the painter before the canvas is read and replaced below.
        QPainter painter(&canvas);
        if (selected) {
            // A 200 x 120 picture gives 20, and the bare 20 x 20 canvas gives 2; max keeps
            // pictures under 10 pixels from giving 0.
            const Talvik::CheckerboardBrush checkerboard(QColor(128, 128, 128), QColor(192, 192, 192),
                                                         std::max(1, std::max(canvas.width(), canvas.height()) / 10));
            painter.setOpacity(0.5);
            painter.fillRect(canvas.rect(), checkerboard.brush());
        }
        if (!path.isEmpty()) {
            // Keeps the picture's own shape: the pattern shows only where the
            // picture is.
            painter.setOpacity(1.0);
            // This mode puts the picture beneath what is already drawn, so the pattern has to come
            // first. On a clear canvas it leaves just the picture.
            painter.setCompositionMode(QPainter::CompositionMode_DestinationAtop);
            painter.drawPixmap(0, 0, loaded);
        }
    }
    if (dim)
        canvas = dimmed(canvas);
    // A default QSize is -1 x -1 and means no wish, so the picture keeps its own size. Otherwise
    // it is stretched to fit exactly: 200 x 100 asked for at 50 x 50 loses its proportions.
    if (requestedSize.width() >= 0 && requestedSize.height() >= 0)
        return canvas.scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return canvas;
}
