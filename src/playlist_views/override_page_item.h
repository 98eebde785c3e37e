#pragma once

#include <QColor>
#include <QPixmap>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariantMap>

// What the declarative override page shows besides its buttons: the grid,
// the fonts, the colours, the page buttons and the mode flags. It is never
// placed in a scene; the page reads it as the context property
// "playlistOverrideItem". Every setter signals only a real change.
class PlaylistOverrideItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount NOTIFY rowCountChanged)
    Q_PROPERTY(int columnCount READ columnCount WRITE setColumnCount NOTIFY columnCountChanged)
    Q_PROPERTY(int gridSpacing READ gridSpacing WRITE setGridSpacing NOTIFY gridSpacingChanged)
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(int footerFontSize READ footerFontSize WRITE setFooterFontSize NOTIFY footerFontSizeChanged)
    Q_PROPERTY(bool masterStatusVisible READ masterStatusVisible WRITE setMasterStatusVisible NOTIFY
                   masterStatusVisibleChanged)
    Q_PROPERTY(QString masterStatusText READ masterStatusText WRITE setMasterStatusText NOTIFY masterStatusTextChanged)
    Q_PROPERTY(QColor backgroundColour READ backgroundColour WRITE setBackgroundColour NOTIFY backgroundColourChanged)
    Q_PROPERTY(QColor backgroundTextColour READ backgroundTextColour WRITE setBackgroundTextColour NOTIFY
                   backgroundTextColourChanged)
    Q_PROPERTY(QString backgroundImageSource READ backgroundImageSource WRITE setBackgroundImageSource NOTIFY
                   backgroundImageSourceChanged)
    Q_PROPERTY(bool previousVisible READ previousVisible WRITE setPreviousVisible NOTIFY previousVisibleChanged)
    Q_PROPERTY(bool nextVisible READ nextVisible WRITE setNextVisible NOTIFY nextVisibleChanged)
    Q_PROPERTY(bool dragAllowed READ dragAllowed WRITE setDragAllowed NOTIFY dragAllowedChanged)
    Q_PROPERTY(bool editMode READ editMode WRITE setEditMode NOTIFY editModeChanged)
    Q_PROPERTY(QVariantMap commandStates READ commandStates NOTIFY commandStatesChanged)
    Q_PROPERTY(QVariantMap commandReach READ commandReach NOTIFY commandStatesChanged)
    Q_PROPERTY(QString nextPageText READ nextPageText NOTIFY languageChanged)
    Q_PROPERTY(QString prevPageText READ prevPageText NOTIFY languageChanged)

public:
    // What became of the last run-mode command of a playlist, drawn as a
    // mark on its button: an operator must see whether the press reached a
    // controller and whether a controller acted on it.
    enum CommandState : int {
        NoCommand = 0,
        // Sent; the controllers have not yet reported the new state.
        CommandSent = 1,
        // A controller reported the state the command asked for.
        CommandAnswered = 2,
        // No controller took the command (none named, none connected).
        CommandNotSent = 3,
        // The controllers that reported the playlist's state no longer
        // answer: whether it still runs is not known.
        StateUnknown = 4,
        // A controller reported the state asked for, but the command reached
        // only some of the controllers it was for: the others do not run it.
        CommandPartlyAnswered = 5,
    };
    Q_ENUM(CommandState)

    explicit PlaylistOverrideItem(QQuickItem *parent = nullptr);

    int rowCount() const { return m_rowCount; }
    int columnCount() const { return m_columnCount; }
    int gridSpacing() const { return m_gridSpacing; }
    int fontSize() const { return m_fontSize; }
    int footerFontSize() const { return m_footerFontSize; }
    bool masterStatusVisible() const { return m_masterStatusVisible; }
    QString masterStatusText() const { return m_masterStatusText; }
    QColor backgroundColour() const { return m_backgroundColour; }
    QColor backgroundTextColour() const { return m_backgroundTextColour; }
    QString backgroundImageSource() const { return m_backgroundImageSource; }
    bool previousVisible() const { return m_previousVisible; }
    bool nextVisible() const { return m_nextVisible; }
    bool dragAllowed() const { return m_dragAllowed; }
    bool editMode() const { return m_editMode; }
    // By playlist id as text.
    QVariantMap commandStates() const { return m_commandStates; }
    CommandState commandState(quint32 playlistId) const;
    void setCommandState(quint32 playlistId, CommandState state);
    // By playlist id as text: how many of the controllers the last command
    // was for it reached ("1 of 2"), shown beside the mark; absent when it
    // reached all of them.
    QVariantMap commandReach() const { return m_commandReach; }
    QString commandReach(quint32 playlistId) const;
    void setCommandReach(quint32 playlistId, const QString &reach);
    void clearCommandStates();
    // Translated on every read, so a language change only needs a signal.
    QString nextPageText() const;
    QString prevPageText() const;

signals:
    void rowCountChanged(int rows);
    void columnCountChanged(int columns);
    void gridSpacingChanged(int spacing);
    void fontSizeChanged(int size);
    void footerFontSizeChanged(int size);
    void masterStatusVisibleChanged(bool visible);
    void masterStatusTextChanged(QString text);
    void backgroundColourChanged(QColor colour);
    void backgroundTextColourChanged(QColor colour);
    void backgroundImageSourceChanged(QUrl source);
    void previousVisibleChanged(bool visible);
    void nextVisibleChanged(bool visible);
    void dragAllowedChanged(bool allowed);
    void editModeChanged(bool edit);
    void languageChanged();
    void commandStatesChanged();

public slots:
    void setRowCount(int rows);
    void setColumnCount(int columns);
    void setGridSpacing(int spacing);
    void setFontSize(int size);
    void setFooterFontSize(int size);
    void setMasterStatusVisible(bool visible);
    void setMasterStatusText(QString text);
    void setBackgroundColour(QColor colour);
    void setBackgroundTextColour(QColor colour);
    void setBackgroundImageSource(QString source);
    void setPreviousVisible(bool visible);
    void setNextVisible(bool visible);
    void setDragAllowed(bool allowed);
    void setEditMode(bool edit);

private:
    int m_rowCount = 3;
    int m_columnCount = 4;
    int m_gridSpacing = 10;
    int m_fontSize = 15;
    int m_footerFontSize = 18;
    bool m_masterStatusVisible = false;
    QString m_masterStatusText;
    QColor m_backgroundColour;
    QColor m_backgroundTextColour;
    QString m_backgroundImageSource;
    bool m_previousVisible = false;
    bool m_nextVisible = false;
    bool m_dragAllowed = false;
    bool m_editMode = false;
    QVariantMap m_commandStates;
    QVariantMap m_commandReach;
};

// "image://playlist_button/[dimmed_]<checked|not_checked><path,
// percent-encoded>": a button's picture, with a half-transparent checkerboard
// over it when the button is selected, darkened while the button shows that
// its playlist runs. Without a path only the checkerboard (selected) or
// nothing is drawn.
// The page draws nothing over the picture itself: its scene graph is the
// software one, which has no shader effects.
class PlaylistImageProvider : public QQuickImageProvider
{
public:
    PlaylistImageProvider();

    QPixmap requestPixmap(const QString &id, QSize *size, const QSize &requestedSize) override;
};
