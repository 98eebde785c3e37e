#pragma once

// Header-only, for widget test programs: answers the modal dialogs that the
// code under test opens and waits on (file dialogs, message boxes), so that
// such code runs in a test without a user.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

namespace OrvelloTest {

// Watches for new modal widgets while it lives and hands each to the next
// queued step, in order. A modal widget that appears when no step is left is
// closed (rejected) and counted as unexpected, so a test never hangs on a
// dialog it did not foresee. Steps run inside the dialog's own event loop.
class ModalDriver
{
public:
    using Step = std::function<void(QWidget *modal)>;

    ModalDriver()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    ModalDriver(const ModalDriver &) = delete;
    ModalDriver &operator=(const ModalDriver &) = delete;

    ModalDriver &then(Step step)
    {
        m_steps.push_back(std::move(step));
        return *this;
    }

    // Steps still waiting for their dialog.
    std::size_t pending() const { return m_steps.size(); }
    // Titles of the modal widgets that came without a step.
    QStringList unexpected() const { return m_unexpected; }
    // Window titles of every modal widget handled, in order.
    QStringList seen() const { return m_seen; }

    // QFileDialog::accept, which runs the dialog's own checks, is public only
    // through QDialog.
    static void accept(QFileDialog *dialog) { static_cast<QDialog *>(dialog)->accept(); }

    // Types into the file name field, as a user does: a name in the dialog's
    // folder, an absolute path, or several quoted names. (selectFile leaves
    // the field alone while it has the focus.)
    static void type(QFileDialog *dialog, const QString &text)
    {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!edit) {
            ADD_FAILURE() << "the file dialog has no file name field";
            return;
        }
        edit->setText(text);
    }

    // Common steps.
    static Step choose(const QString &path)
    {
        return [path](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog) {
                ADD_FAILURE() << "expected a file dialog, got " << modal->metaObject()->className();
                modal->close();
                return;
            }
            type(dialog, path);
            accept(dialog);
        };
    }
    static Step reject()
    {
        return [](QWidget *modal) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        };
    }
    // Clicks the button whose text is given (mnemonic ampersands ignored).
    static Step click(const QString &text)
    {
        return [text](QWidget *modal) {
            for (QAbstractButton *button : modal->findChildren<QAbstractButton *>()) {
                if (button->text().remove(QLatin1Char('&')) == text && button->isVisible()) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
            }
            ADD_FAILURE() << "no button " << text.toStdString() << " in " << modal->windowTitle().toStdString();
            modal->close();
        };
    }
    // Looks at the modal widget first, then takes the next step on it.
    static Step inspect(std::function<void(QWidget *modal)> look, Step step)
    {
        return [look = std::move(look), step = std::move(step)](QWidget *modal) {
            look(modal);
            step(modal);
        };
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        for (const QPointer<QWidget> &handled : m_handled) {
            if (handled == modal)
                return;
        }
        m_handled.emplace_back(modal);
        m_seen.append(modal->windowTitle());
        if (m_steps.empty()) {
            m_unexpected.append(modal->windowTitle());
            QTimer::singleShot(0, modal, [target = QPointer<QWidget>(modal)] {
                if (target)
                    reject()(target);
            });
            return;
        }
        // Run apart from this timer's slot: a step that opens the next dialog
        // waits inside it, and this timer does not fire again while its slot runs.
        QTimer::singleShot(0, modal, [step = std::move(m_steps.front()), target = QPointer<QWidget>(modal)] {
            if (target)
                step(target);
        });
        m_steps.pop_front();
    }

    QTimer m_timer;
    std::deque<Step> m_steps;
    std::vector<QPointer<QWidget>> m_handled;
    QStringList m_unexpected;
    QStringList m_seen;
};

} // namespace OrvelloTest
