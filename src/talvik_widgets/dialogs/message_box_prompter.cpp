#include "talvik_widgets/dialogs/message_box_prompter.h"

#include "talvik_widgets/dialogs/file_dialogs.h"
#include "talvik_widgets/utilities/widget_utilities.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>

#include <atomic>
#include <functional>

namespace Talvik {

namespace {

// Widgets exist on the GUI thread only; a worker's prompt waits there for
// its answer. Without an application there is nobody to ask.
template<typename Result>
Result onGuiThread(const std::function<Result()> &ask)
{
    QCoreApplication *const application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        return ask();
    Result result{};
    // The blocking call hands back under Qt's own lock, which ThreadSanitizer
    // cannot see; this flag orders the GUI thread's use of the question and
    // its answer before the worker reads the answer and drops the question.
    std::atomic<bool> answered{false};
    QMetaObject::invokeMethod(
        application,
        [&] {
            result = ask();
            answered.store(true, std::memory_order_release);
        },
        Qt::BlockingQueuedConnection);
    if (!answered.load(std::memory_order_acquire))
        return Result{};
    return result;
}

QMessageBox::Icon iconFor(PromptSeverity severity)
{
    switch (severity) {
    case PromptSeverity::Warning: return QMessageBox::Warning;
    case PromptSeverity::Error: return QMessageBox::Critical;
    case PromptSeverity::Question: return QMessageBox::Question;
    case PromptSeverity::Information: break;
    }
    return QMessageBox::Information;
}

PromptButton showBox(const PromptMessage &message, PromptButtons buttons, PromptButton defaultButton)
{
    QMessageBox box(Talvik::dialogParent());
    box.setIcon(iconFor(message.severity));
    box.setWindowTitle(message.title);
    box.setText(message.text);
    box.setInformativeText(message.informativeText);
    box.setDetailedText(message.detailedText);
    // The button values are QMessageBox's own.
    box.setStandardButtons(QMessageBox::StandardButtons(buttons.toInt()));
    // Relabelled, the Yes button keeps its role and its standard value.
    if (QAbstractButton *yes = box.button(QMessageBox::Yes); yes && !message.yesButtonText.isEmpty())
        yes->setText(message.yesButtonText);
    if (QAbstractButton *discard = box.button(QMessageBox::Discard); discard && !message.discardButtonText.isEmpty())
        discard->setText(message.discardButtonText);
    if (QAbstractButton *open = box.button(QMessageBox::Open); open && !message.openButtonText.isEmpty())
        open->setText(message.openButtonText);
    if (defaultButton != PromptButton::NoButton)
        box.setDefaultButton(QMessageBox::StandardButton(defaultButton));
    box.exec();
    const auto clicked = PromptButton(box.standardButton(box.clickedButton()));
    if (clicked != PromptButton::NoButton)
        return clicked;
    // Closed without a button (a box without an escape button): the answer
    // that commits to nothing.
    return buttons.testFlag(PromptButton::Cancel) ? PromptButton::Cancel : defaultButton;
}

} // namespace

void MessageBoxPrompter::message(const PromptMessage &message)
{
    onGuiThread<PromptButton>([&] { return showBox(message, PromptButton::Ok, PromptButton::Ok); });
}

PromptButton MessageBoxPrompter::question(const PromptMessage &message, PromptButtons buttons,
                                          PromptButton defaultButton)
{
    return onGuiThread<PromptButton>([&] { return showBox(message, buttons, defaultButton); });
}

QStringList MessageBoxPrompter::chooseFiles(const FileChoice &choice)
{
    return onGuiThread<QStringList>([&] {
        QString selectedFilter = choice.selectedFilter;
        const QString filter = choice.filters.join(QStringLiteral(";;"));
        if (choice.multipleFiles) {
            return getOpenFileNames(Talvik::dialogParent(), RememberedPath(choice.settingsKey), choice.startPath,
                                    choice.caption, filter, &selectedFilter);
        }
        const QString file = getOpenFileName(Talvik::dialogParent(), RememberedPath(choice.settingsKey),
                                             choice.startPath, choice.caption, filter, &selectedFilter);
        return file.isEmpty() ? QStringList() : QStringList{file};
    });
}

QString MessageBoxPrompter::chooseSaveFile(const SaveFileChoice &choice)
{
    return onGuiThread<QString>(
        [&] { return getSaveFileName(Talvik::dialogParent(), choice, ConfirmOverwrite, nullptr); });
}

} // namespace Talvik
