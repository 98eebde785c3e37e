/*
 * Each report gets its own box on the stack, and exec() runs a nested event loop, so message()
 * returns only once the box is closed.
 */
#include "talvik_widgets/dialogs/message_box_message_handler.h"

#include "talvik_widgets/utilities/widget_utilities.h"

#include <QMessageBox>

MessageBoxMessageHandler::MessageBoxMessageHandler(const QString &title, const QString &text)
    : m_title(title), m_text(text)
{
}

void MessageBoxMessageHandler::message(const QString &text)
{
    QMessageBox box(Talvik::dialogParent());
    box.setWindowTitle(m_title);
    box.setText(m_text);
    box.setInformativeText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}
