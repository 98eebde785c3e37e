#pragma once

#include "talvik_widgets/translatable_widget.h"

#include <QPointer>
#include <QWidget>
#include <QtGlobal>

#include <memory>

class DialogUndoController;
class QAbstractItemModel;
class QCompleter;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QMouseEvent;
class QSpinBox;
class QStackedWidget;

namespace Kiv {
class PlayAction;
} // namespace Kiv

namespace Talvik {
class NaturalTimeEditWidget;
class SearchableComboBox;
class SegmentedControl;
} // namespace Talvik

// The editor of the one parameter of a play action, shown in its row of the
// playlist editor. An editor never changes the playlist itself: each edit
// becomes one undoable replacement of the action in the dialog's working
// copy, and the row then shows the editor the new action.
class AbstractPlaylistItemEditor : public QWidget
{
    Q_OBJECT

public:
    explicit AbstractPlaylistItemEditor(QWidget *parent = nullptr);

    void setPlayAction(qint32 playlistId, quint32 section, quint64 position, std::shared_ptr<Kiv::PlayAction> action);
    void setDialogUndoController(DialogUndoController *controller) { m_controller = controller; }
    DialogUndoController *dialogUndoController() const { return m_controller; }

    virtual int playActionKind() const = 0;
    virtual void focusEditor() {}
    // The field a click on the editor gives the focus to; null when none.
    virtual QWidget *editorField() const { return nullptr; }
    // Shows the stored action without committing anything.
    virtual void refresh() = 0;

    qint32 playlistId() const { return m_playlistId; }
    quint32 section() const { return m_section; }
    quint64 position() const { return m_position; }
    const std::shared_ptr<Kiv::PlayAction> &playAction() const { return m_action; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // A copy of the row's action, to change one field of and commit.
    template<class T>
    std::unique_ptr<T> editableCopy() const;
    // Hands the changed action to the dialog as one undo step; without a
    // dialog the edit is dropped.
    void commitPlayAction(const Kiv::PlayAction &modified, bool kindMayChange);

private:
    qint32 m_playlistId = -1;
    quint32 m_section = 0;
    quint64 m_position = 0;
    std::shared_ptr<Kiv::PlayAction> m_action;
    DialogUndoController *m_controller = nullptr;
};

// A reference that is either a number or a name: a two-segment switch in
// front of a spin box or a line edit with suggestions.
class ValueOrTextWidget : public QWidget
{
    Q_OBJECT

public:
    enum Mode { ValueMode = 0, TextMode = 1, NoMode = 2 };

    explicit ValueOrTextWidget(QWidget *parent = nullptr);

    void setValueLabel(const QString &text);
    void setTextLabel(const QString &text);
    void setRange(int minimum, int maximum);
    void setValue(int value);
    void setText(const QString &text);
    void setCompleter(QCompleter *completer);
    void focusAndSelect();
    // The line edit or the spin box as the mode shows; null without a mode.
    QWidget *currentField() const;

    int mode() const { return m_mode; }
    Talvik::SegmentedControl *segmentedControl() const { return m_segments; }
    QLineEdit *lineEdit() const { return m_lineEdit; }
    QSpinBox *spinBox() const { return m_spinBox; }
    QStackedWidget *stack() const { return m_stack; }

signals:
    void valueChanged(int value);
    void textChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onSegmentChanged(int index);
    void onSegmentClicked(int index);
    void onSpinBoxChanged(int value);

    Talvik::SegmentedControl *m_segments;
    QLineEdit *m_lineEdit;
    QSpinBox *m_spinBox;
    QWidget *m_valuePage;
    QWidget *m_blankPage;
    QStackedWidget *m_stack;
    int m_mode = NoMode;
};

namespace Ui {

// The forms of the item editors: one control in a horizontal box, then a
// spacer that takes the rest of the row.
struct DelayPlaylistItemEditor
{
    QHBoxLayout *hboxLayout = nullptr;
    Talvik::NaturalTimeEditWidget *delayEdit = nullptr;
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

struct IntensityPlaylistItemEditor
{
    QHBoxLayout *hboxLayout = nullptr;
    QSpinBox *intensityEdit = nullptr;
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

struct MediaPlaylistItemEditor
{
    QHBoxLayout *hboxLayout = nullptr;
    Talvik::SearchableComboBox *mediaClipEdit = nullptr;
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

struct TimelinePlaylistItemEditor
{
    QHBoxLayout *hboxLayout = nullptr;
    QComboBox *actionEdit = nullptr;
    ValueOrTextWidget *timelineEdit = nullptr;
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

struct TriggerPlaylistItemEditor
{
    QHBoxLayout *hboxLayout = nullptr;
    ValueOrTextWidget *triggerEdit = nullptr;
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

} // namespace Ui

class DelayPlaylistItemEditor
    : public Talvik::TranslatableWidget<AbstractPlaylistItemEditor, Ui::DelayPlaylistItemEditor>
{
    Q_OBJECT

public:
    explicit DelayPlaylistItemEditor(QWidget *parent = nullptr);

    int playActionKind() const override;
    void focusEditor() override;
    QWidget *editorField() const override;
    void refresh() override;

    Talvik::NaturalTimeEditWidget *delayEdit() const { return ui.delayEdit; }

private:
    void commitDelay();
};

class IntensityPlaylistItemEditor
    : public Talvik::TranslatableWidget<AbstractPlaylistItemEditor, Ui::IntensityPlaylistItemEditor>
{
    Q_OBJECT

public:
    explicit IntensityPlaylistItemEditor(QWidget *parent = nullptr);

    int playActionKind() const override;
    void focusEditor() override;
    QWidget *editorField() const override;
    void refresh() override;

    QSpinBox *intensityEdit() const { return ui.intensityEdit; }

private:
    void onValueChanged(int value);
};

class MediaPlaylistItemEditor
    : public Talvik::TranslatableWidget<AbstractPlaylistItemEditor, Ui::MediaPlaylistItemEditor>
{
    Q_OBJECT

public:
    // The clips, one row each, with the clip id under Qt::UserRole + 2.
    static constexpr int ClipIdRole = Qt::UserRole + 2;

    explicit MediaPlaylistItemEditor(QAbstractItemModel *clipModel, QWidget *parent = nullptr);

    int playActionKind() const override;
    void focusEditor() override;
    QWidget *editorField() const override;
    void refresh() override;

    Talvik::SearchableComboBox *mediaClipEdit() const { return ui.mediaClipEdit; }

private:
    void onActivated(int index);
    void onRowsInserted(const QModelIndex &parent, int first, int last);
};

// The timeline and trigger editors differ only in the field they write.
class ReferencePlaylistItemEditorBase : public AbstractPlaylistItemEditor
{
    Q_OBJECT

public:
    explicit ReferencePlaylistItemEditorBase(QWidget *parent = nullptr);

    void focusEditor() override;
    QWidget *editorField() const override;
    void refresh() override;

    QCompleter *completer() const { return m_completer; }

protected:
    // Called by the subclass once its form is set up.
    void setUpReference(ValueOrTextWidget *edit, QAbstractItemModel *proxyModel);
    virtual qint32 storedNumber() const = 0;
    virtual QString storedName() const = 0;
    virtual void commitReference(qint32 number, const QString &name) = 0;
    void changeEvent(QEvent *event) override;

private:
    void labelSegments();
    void onValueChanged(int value);
    void onTextChanged(const QString &text);

    ValueOrTextWidget *m_edit = nullptr;
    QCompleter *m_completer = nullptr;
};

class TimelinePlaylistItemEditor
    : public Talvik::TranslatableWidget<ReferencePlaylistItemEditorBase, Ui::TimelinePlaylistItemEditor>
{
    Q_OBJECT

public:
    explicit TimelinePlaylistItemEditor(QAbstractItemModel *timelineModel, QWidget *parent = nullptr);

    int playActionKind() const override;
    ValueOrTextWidget *timelineEdit() const { return ui.timelineEdit; }

protected:
    qint32 storedNumber() const override;
    QString storedName() const override;
    void commitReference(qint32 number, const QString &name) override;
};

class TriggerPlaylistItemEditor
    : public Talvik::TranslatableWidget<ReferencePlaylistItemEditorBase, Ui::TriggerPlaylistItemEditor>
{
    Q_OBJECT

public:
    explicit TriggerPlaylistItemEditor(QAbstractItemModel *triggerModel, QWidget *parent = nullptr);

    int playActionKind() const override;
    ValueOrTextWidget *triggerEdit() const { return ui.triggerEdit; }

protected:
    qint32 storedNumber() const override;
    QString storedName() const override;
    void commitReference(qint32 number, const QString &name) override;
};
