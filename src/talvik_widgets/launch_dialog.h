#pragma once

#include <QDialog>
#include <QMap>
#include <QPixmap>

#include <memory>

class QAbstractButton;
class QBoxLayout;
class QHBoxLayout;
class QListView;
class QStandardItemModel;
class QVBoxLayout;
class RecentFiles;

namespace Talvik {

class CaptionedPixmap;
class CommandButton;
class RecentFileDelegate;

// Carries out the choice made in the launch dialog. Each operation answers
// true when the choice went through and the dialog may go, false to show the
// dialog again (the user cancelled the file dialog behind Open, a file failed
// to open).
class LaunchDialogHandler
{
public:
    virtual ~LaunchDialogHandler();

    virtual bool handleNew() = 0;
    // Open, or the row that stands in for a list without files.
    virtual bool handleOpen() = 0;
    // A recent file was chosen, the countdown ran out or the system asked to
    // open a file.
    virtual bool handleOpenFile(const QString &path) = 0;
    // Exit, Escape or closing the window.
    virtual bool handleExit() = 0;
    virtual bool handleResult(int result) = 0;
};

// The start window shown while no document is open: a header picture, the
// recently used files and the buttons New, Open and Exit. It hands the choice
// to a handler and shows itself again while the handler says the choice did
// not go through. Optionally the first recent file opens by itself after a
// countdown, which runs at most once and stops for good when the user opens
// the list's context menu.
class LaunchDialog : public QDialog
{
    Q_OBJECT

public:
    // The values the dialog ends with.
    enum Result {
        Rejected = 0,
        Exit = 1,
        New = 2,
        Open = 3,
        OpenFile = 4,
    };

    explicit LaunchDialog(RecentFiles *recentFiles, QWidget *parent = nullptr);
    ~LaunchDialog() override;

    // The only way to show the dialog.
    void run(LaunchDialogHandler &handler);
    // Returns 0 without showing anything: the dialog is shown through run.
    int exec() override;

    // Seconds before the first recent file opens by itself; 0 turns it off.
    void setAutoLoadSeconds(int seconds);
    int autoLoadSeconds() const { return m_autoLoadSeconds; }

    void setHeaderPixmap(const QPixmap &pixmap);
    void setHeaderCaption(const QString &caption);
    void setHeaderCaptionColour(const QColor &colour);
    void setHeaderCaptionAlignment(Qt::Alignment alignment);

    // Which button goes by its result code: Exit, New or Open.
    void setButtonText(int button, const QString &text);
    void setButtonDescription(int button, const QString &description);
    void insertButton(int index, QAbstractButton *button);

    // Up to three further widgets: slot 0 under the header, 1 under the list,
    // 2 under the buttons. Setting a slot again deletes the widget it held;
    // a null widget just empties the slot.
    void setExtraWidget(int slot, QWidget *widget);

    const QString &selectedPath() const { return m_selectedPath; }

public slots:
    void done(int result) override;
    void reject() override;
    void onNewClicked();
    void onOpenClicked();
    void onExitClicked();
    void onRecentFileClicked(const QModelIndex &index);
    void refreshRecentFiles();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Form;

    void retranslate();
    void startCountdown();
    void stopCountdown();
    bool handle(LaunchDialogHandler &handler, int result);
    CommandButton *button(int result) const;
    void showContextMenu(const QPoint &position, const QPoint &globalPosition);

    RecentFiles *m_recentFiles = nullptr;
    int m_autoLoadSeconds = 0;
    int m_secondsLeft = 0;
    int m_autoLoadTimer = -1;
    QStandardItemModel *m_rowModel = nullptr;
    QString m_selectedPath;
    QMap<int, QWidget *> m_extraWidgets;
    int m_extraWidgetSlots = 0;
    std::unique_ptr<Form> m_form;
    bool m_finishing = false;
};

} // namespace Talvik
