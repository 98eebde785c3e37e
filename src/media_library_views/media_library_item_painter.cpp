/*
 * Draws the library's clips and folders as icon and name, in a grid or a list, and provides the
 * editor for renaming them in place. Grid names are wrapped by wrapName, while list names stay on
 * one line and are shortened in the middle. The delegate fills its editor from the item's own
 * record instead of the displayed text, then passes the edited text to the model through setData.
 */
#include "media_library_views/media_library_item_painter.h"

#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "media_library_views/media_library_widget.h"
#include "media_library_views/object_folder_model.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_widgets/multi_line_edit.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QPainter>

#include <exception>

// --- MediaLibraryItemPainter --------------------------------------------------

void MediaLibraryItemPainter::setTabType(int tabType)
{
    // Tabs 1 and 2 swap numbers on the way to modes. In paintListItem, mode 0 adds detail lines to
    // clips and mode 1 uses a lower icon.
    switch (tabType) {
    case 0: m_mode = 0; break;
    case 2: m_mode = 1; break;
    case 1: m_mode = 2; break;
    default: m_mode = 3; break;
    }
}

// Breaks the text greedily, putting as much on each line as fits. A space at a break becomes the
// newline, while a dot is kept and starts the next line. With equally wide characters and room for
// seven, "my clip.mov" becomes "my clip" and ".mov".
QString MediaLibraryItemPainter::wrapName(double width, double height, const QString &text,
                                          const QFontMetricsF &metrics)
{
    if (metrics.horizontalAdvance(text) < width)
        return text;
    // The number of lines allowed: a height of 48 with 16 pixel lines gives 3. Zero means no
    // limit, which is also what a height below one line gives.
    const int limit = height > 0 ? int(height / metrics.height()) : 0;
    QString s = text;
    int start = 0;
    int line = 1;
    const auto nextCandidate = [&s](int from) {
        for (int i = from; i < s.size(); ++i) {
            if (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('.'))
                return i;
        }
        return -1;
    };
    // Each pass ends one line, so the loop ends after at most one pass per
    // character of the text.
    for (int passes = 0; passes <= text.size() * 2 + 2; ++passes) {
        int breakAt = -1;
        int position = start;
        for (;;) {
            // Searching from one past the position skips a dot that starts the line; otherwise the
            // same dot would be chosen as the break again and leave an empty line.
            const int next = nextCandidate(position + 1);
            const int end = next < 0 ? int(s.size()) : next;
            if (metrics.horizontalAdvance(s.mid(start, end - start)) <= width) {
                // No further candidate and the rest fits: this is the last line.
                if (next < 0)
                    return s;
                breakAt = next;
                position = next;
                continue;
            }
            break;
        }
        // Reached only when the rest does not fit on this line, so on the last allowed line all
        // that remains is elided together.
        if (limit > 0 && line >= limit)
            return s.left(start) + metrics.elidedText(s.mid(start), Qt::ElideRight, width - 5);
        // Not even the first word fits, so it is cut between characters. With room for three,
        // "abcdefgh" becomes "abc" and "defgh", and start moves to 4, past the newline. Length
        // begins at 1 so that a character wider than the line still makes progress.
        if (breakAt < 0) {
            int length = 1;
            while (start + length < s.size() && metrics.horizontalAdvance(s.mid(start, length + 1)) <= width)
                ++length;
            s.insert(start + length, QLatin1Char('\n'));
            start += length + 1;
        } else if (s[breakAt] == QLatin1Char(' ')) {
            s[breakAt] = QLatin1Char('\n');
            start = breakAt + 1;
        } else {
            s.insert(breakAt, QLatin1Char('\n'));
            start = breakAt + 1;
        }
        ++line;
        // A trailing space turned into a newline leaves nothing to place.
        if (start >= s.size())
            return s;
    }
    return s;
}

void MediaLibraryItemPainter::paintGridItem(QPainter *painter, const QRectF &rect, const QModelIndex &index)
{
    const QFont font = itemFont();
    const QFontMetricsF metrics(font);
    painter->save();
    painter->setFont(font);
    paintIcon(painter, index, QRectF(rect.x() + 8, rect.y() + 4, 32, 32));
    const double lines = 3 * metrics.height();
    const QRectF label(rect.x() + 2, rect.y() + 40, rect.width() - 4, lines);
    // The limit matches the label's three lines, so a long name ends in an ellipsis instead of
    // running past the label.
    const QString text = wrapName(rect.width() - 4, lines, index.data(Qt::DisplayRole).toString(), metrics);
    painter->drawText(label, Qt::AlignHCenter | Qt::AlignTop, text);
    painter->restore();
}

void MediaLibraryItemPainter::paintSelectedGridItem(QPainter *painter, const QRectF &rect, const QModelIndex &index,
                                                    const QBrush &highlight)
{
    const QFont font = itemFont();
    const QFontMetricsF metrics(font);
    painter->save();
    painter->setFont(font);
    paintIcon(painter, index, QRectF(rect.x() + 8, rect.y() + 4, 32, 32));
    const QRect label = QRectF(rect.x() + 2, rect.y() + 40, rect.width() - 4, 3 * metrics.height()).toRect();
    // Height 0 lifts the line limit, so a selected item shows its whole name, even where that
    // reaches below the three lines of the label.
    const QString text = wrapName(rect.width() - 4, 0, index.data(Qt::DisplayRole).toString(), metrics);
    const int flags = Qt::AlignHCenter | Qt::AlignTop;
    // Measured before drawing, because the highlight must be as high as the wrapped text and be
    // painted beneath it.
    const QRect area = painter->boundingRect(label, flags, text);
    // A QRect made from two points includes both corners, hence the -1 on the right and bottom
    // edges.
    painter->fillRect(QRect(QPoint(int(rect.x()), label.top()),
                            QPoint(int(rect.x() + rect.width() - 1), label.top() + area.height() - 1)),
                      highlight);
    painter->drawText(area, flags, text);
    painter->restore();
}

void MediaLibraryItemPainter::paintListItem(QPainter *painter, const QRectF &rect, const QModelIndex &index)
{
    painter->save();
    QFont font = itemFont();
    const QFontMetricsF metrics(font);
    painter->setFont(font);
    if (m_mode == 1)
        paintIcon(painter, index, QRectF(4, rect.y(), 32, 25));
    else
        paintIcon(painter, index, QRectF(4, rect.y() + 4, 32, 32));
    const QRectF textRect(rect.x() + 40, rect.y(), rect.width() - 44, rect.height());
    const int textWidth = int(rect.width() - 44);
    const bool clip = index.data(ObjectFolderModel::ItemTypeRole).toUInt() == ObjectFolderModel::MediaClipItem;
    // Folders have no detail lines and take the plain branch in this mode too.
    if (m_mode == 0 && clip) {
        const QString details = index.data(ObjectFolderModel::DetailsRole).toStringList().join(QLatin1Char('\n'));
        QFont bold = font;
        bold.setWeight(QFont::Bold);
        painter->setFont(bold);
        // Measured with the bold font it is drawn in, since the normal font's widths would let the
        // name run too long. Eliding in the middle keeps the end of the name visible, such as a
        // file's suffix.
        const QString name =
            QFontMetricsF(bold).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, textWidth);
        // Both texts are centred vertically in the same rectangle. The newlines after the name
        // push it up, and the one before the details pushes them down, so they do not overlap.
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, name + QStringLiteral("\n\n"));
        if (!details.isEmpty()) {
            QFont normal = font;
            normal.setWeight(QFont::Normal);
            painter->setFont(normal);
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("\n") + details);
        }
    } else {
        const QString name = metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, textWidth);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, name);
    }
    painter->restore();
}

// --- MediaLibraryDelegate -------------------------------------------------------

QWidget *MediaLibraryDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Without an editor the view does not start editing while the context menu is open.
    if (m_widget && m_widget->isContextMenuOpen())
        return nullptr;
    auto *editor = new Talvik::MultiLineEdit(parent);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    editor->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(editor, &Talvik::MultiLineEdit::editingFinished, this, [this, editor] {
        // Return finishes, and the focus leaving the closing editor would
        // finish it a second time.
        disconnect(editor, &Talvik::MultiLineEdit::editingFinished, this, nullptr);
        auto *self = const_cast<MediaLibraryDelegate *>(this);
        // The order matters: the view fetches the text from the editor on commitData, so that must
        // come before closeEditor lets the editor go. The cast is needed because these signals are
        // not const but createEditor is.
        emit self->commitData(editor);
        emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
    });
    emit editingStarted();
    return editor;
}

void MediaLibraryDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QPlainTextEdit *>(editor);
    if (!edit) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    QString name;
    const quint32 type = index.data(ObjectFolderModel::ItemTypeRole).toUInt();
    const quint32 id = index.data(ObjectFolderModel::ObjectIdRole).toUInt();
    try {
        if (type == ObjectFolderModel::MediaClipItem) {
            const Archive::ConstObjectPtr<Forvane::MediaClip> clip(
                Archive::getObject(Forvane::MediaClip::locationArrayId, id));
            if (clip)
                name = clip->getName();
        } else if (type == ObjectFolderModel::FolderItem) {
            const Archive::ConstObjectPtr<Forvane::ObjectFolder> folder(
                Archive::getObject(Forvane::ObjectFolder::locationArrayId, id));
            if (folder)
                name = folder->getUserName();
        }
    } catch (const std::exception &) {
        // An item whose record cannot be read is renamed from an empty text.
        name.clear();
    }
    // An item without a readable name of its own shows its displayed text as a placeholder only.
    // Finishing without typing then commits an empty text and does not turn the displayed text
    // into a real name.
    if (name.isEmpty()) {
        edit->setPlainText(QString());
        edit->setPlaceholderText(index.data(Qt::EditRole).toString());
    } else {
        edit->setPlainText(name);
    }
    edit->selectAll();
}

void MediaLibraryDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QPlainTextEdit *>(editor)) {
        // The plain text does not include the placeholder, so an untouched unnamed item arrives
        // here as an empty string.
        model->setData(index, edit->toPlainText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void MediaLibraryDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &index) const
{
    auto *edit = qobject_cast<Talvik::MultiLineEdit *>(editor);
    if (!edit || !m_widget)
        return;
    edit->setFont(option.font);
    // The widget decides the rectangle instead of option.rect, so the editor can cover just the
    // part of the item that it chooses.
    const QRect rect = m_widget->editorRect(index);
    edit->setGeometry(rect);
    edit->setAnchorTop(rect.top());
    // The limits are the top and bottom of the viewport's visible area, in the viewport's own
    // coordinates.
    edit->setTopLimit(0);
    edit->setBottomLimit(m_widget->itemView()->viewport()->height());
    edit->setAutoResize(true);
}
