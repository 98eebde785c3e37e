/*
 * Shows a modal form that mails the user's feedback, with optional attached files, through
 * Mailgun. Ui::FeedbackWidget builds the fields, FeedbackDelivery carries the recipient and mail
 * settings taken from the build, and the delegate draws the attachment rows with their remove
 * buttons. Changes to the address run through checkAddress(), which decides whether Send is
 * enabled; send() hands the fields to the mailer, and onMailStatus() closes the form or frees it
 * for another try. m_sending marks the time between those two calls. The attached paths are held
 * twice, in m_attachments for sending and in the list model for display, and both must change
 * together.
 */
#include "shell_dialogs/feedback_widget.h"

#include "application_framework/gui/style/look_resources.h"
#include "os/build_secrets.h"
#include "shell_dialogs/shell_dialogs_resources.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"
#include "talvik_widgets/dialogs/file_dialogs.h"
#include "talvik_widgets/lists/shrink_wrapped_list_view.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

// A dot-separated host whose labels are never empty, so "a@..com" and
// "a@b..com" are refused; "+" is a common part of real local parts.
const QRegularExpression &addressPattern()
{
    // Compiled once and shared by the form's validator and isValidAddress(). The host must end in
    // a dot and at least two letters, so "a@localhost" is refused.
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*\\.[A-Za-z]{2,}$"));
    return pattern;
}

} // namespace

// ---- form ----

void Ui::FeedbackWidget::setupUi(QWidget *form)
{
    form->setObjectName(QStringLiteral("FeedbackWidget"));
    form->resize(572, 464);
    form->setMinimumSize(0, 0);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    headerLabel = new QLabel(form);
    headerLabel->setObjectName(QStringLiteral("headerLabel"));
    headerLabel->setWordWrap(true);
    verticalLayout->addWidget(headerLabel);

    // The inner layouts are made without a parent; the addLayout() calls further down give them
    // their owner.
    gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setVerticalSpacing(9);
    const Qt::Alignment labelAlignment = Qt::AlignRight | Qt::AlignVCenter;
    emailAddressLabel = new QLabel(form);
    emailAddressLabel->setObjectName(QStringLiteral("emailAddressLabel"));
    emailAddressLabel->setAlignment(labelAlignment);
    gridLayout->addWidget(emailAddressLabel, 0, 0);
    emailAddressEdit = new QLineEdit(form);
    emailAddressEdit->setObjectName(QStringLiteral("emailAddressEdit"));
    gridLayout->addWidget(emailAddressEdit, 0, 1);
    subjectLabel = new QLabel(form);
    subjectLabel->setObjectName(QStringLiteral("subjectLabel"));
    subjectLabel->setAlignment(labelAlignment);
    gridLayout->addWidget(subjectLabel, 1, 0);
    subjectEdit = new QLineEdit(form);
    subjectEdit->setObjectName(QStringLiteral("subjectEdit"));
    gridLayout->addWidget(subjectEdit, 1, 1);
    attachmentLabel = new QLabel(form);
    attachmentLabel->setObjectName(QStringLiteral("attachmentLabel"));
    attachmentLabel->setAlignment(labelAlignment);
    gridLayout->addWidget(attachmentLabel, 2, 0);
    horizontalLayout_3 = new QHBoxLayout;
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    addAttachmentButton = new QPushButton(form);
    addAttachmentButton->setObjectName(QStringLiteral("addAttachmentButton"));
    horizontalLayout_3->addWidget(addAttachmentButton);
    gridLayout->addLayout(horizontalLayout_3, 2, 1);
    // The list has row 3 to itself, below its button. It is hidden while nothing is attached, and
    // a hidden widget takes no room in the layout.
    attachmentsListView = new Talvik::ShrinkWrappedListView(form);
    attachmentsListView->setObjectName(QStringLiteral("attachmentsListView"));
    attachmentsListView->setMaximumSize(16777215, 16777215);
    gridLayout->addWidget(attachmentsListView, 3, 1);
    messageLabel = new QLabel(form);
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    messageLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    gridLayout->addWidget(messageLabel, 4, 0);
    messageEdit = new QPlainTextEdit(form);
    // Tab leaves the message for the next field, as in every form; a tab
    // character has no place in a feedback message.
    messageEdit->setTabChangesFocus(true);
    messageEdit->setObjectName(QStringLiteral("messageEdit"));
    gridLayout->addWidget(messageEdit, 4, 1);
    verticalLayout->addLayout(gridLayout);
    // Each label's access key reaches the field it names.
    emailAddressLabel->setBuddy(emailAddressEdit);
    subjectLabel->setBuddy(subjectEdit);
    messageLabel->setBuddy(messageEdit);

    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    sendButton = new QPushButton(form);
    sendButton->setObjectName(QStringLiteral("sendButton"));
    horizontalLayout->addWidget(sendButton);
    cancelButton = new QPushButton(form);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    horizontalLayout->addWidget(cancelButton);
    verticalLayout->addLayout(horizontalLayout);
}

// The window title and header set here are placeholders. FeedbackWidget::retranslate() replaces
// both and so has to run after this.
void Ui::FeedbackWidget::retranslateUi(QWidget *form)
{
    form->setWindowTitle(QCoreApplication::translate("FeedbackWidget", "Form"));
    headerLabel->setText(QCoreApplication::translate("FeedbackWidget", "Header text"));
    emailAddressLabel->setText(QCoreApplication::translate("FeedbackWidget", "Email Address"));
    subjectLabel->setText(QCoreApplication::translate("FeedbackWidget", "Subject"));
    attachmentLabel->setText(QCoreApplication::translate("FeedbackWidget", "Attachments"));
    addAttachmentButton->setText(QCoreApplication::translate("FeedbackWidget", "Add Attachment..."));
    messageLabel->setText(QCoreApplication::translate("FeedbackWidget", "Message"));
    sendButton->setText(QCoreApplication::translate("FeedbackWidget", "Send"));
    cancelButton->setText(QCoreApplication::translate("FeedbackWidget", "Cancel"));
}

// ---- delivery ----

FeedbackDelivery FeedbackDelivery::fromBuild()
{
    return {Os::BuildSecrets::feedbackRecipient(), Net::MailgunSettings::fromBuild()};
}

// Checks only that the four settings are present, not that the service accepts them. The
// constructor, retranslate(), checkAddress() and send() all ask here, so the header text and the
// state of Send agree.
bool FeedbackDelivery::canSend() const
{
    return !recipient.isEmpty() && !mailgun.domain.isEmpty() && !mailgun.apiKey.isEmpty() && !mailgun.host.isEmpty();
}

// The mail comes from an address at the Mailgun domain, not from the user, whose own address
// travels as Reply-To. An empty domain would leave nothing after the "@"; canSend() stops send()
// before that.
QString FeedbackDelivery::sender() const
{
    return QStringLiteral("Orvello Feedback <feedback@%1>").arg(mailgun.domain);
}

// ---- attachment rows ----

FeedbackAttachmentsDelegate::FeedbackAttachmentsDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
    // The resources are set up before the icon is looked up. The pixmap is made once here and
    // reused for every row; if it is null the rows still show their text and still react to
    // clicks.
    initialiseShellDialogsResources();
    Tamsel::initialiseLookResources();
    m_removePixmap = QIcon(QStringLiteral("qnta:/icons/remove.svg")).pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off);
    if (m_removePixmap.isNull())
        logLine(LogLevel::Error, "The attachment list's remove icon cannot be read");
}

// The clickable square at the right end of a row. setCoords() includes both ends: a row from x 0
// to 199 with its top at 40 gives x 181 to 199 and y 40 to 58, 19 pixels each way.
QRect FeedbackAttachmentsDelegate::buttonRect(const QRect &row)
{
    QRect button;
    button.setCoords(row.right() - row.left() - 18, row.top(), row.right() - row.left(), row.top() + 18);
    return button;
}

// Draws the whole row itself without calling the base class, so no selection or hover background
// appears. The painter is shared between rows, hence the save and restore around the pen change.
void FeedbackAttachmentsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    const QRect &r = option.rect;
    painter->save();
    painter->setPen(Qt::black);
    const QVariant data = index.data(Qt::DisplayRole);
    if (data.canConvert<QString>()) {
        // The elided width is exactly that of the text rectangle below: for a row from x 0 to 199
        // it is 176 pixels, and the rectangle runs from 5 to 180. Cutting in the middle keeps the
        // file name at the end of a long path readable.
        const QString text = option.fontMetrics.elidedText(data.toString(), Qt::ElideMiddle, r.right() - r.left() - 23);
        QRect textRect;
        textRect.setCoords(r.left() + 5, r.top(), r.right() - 19, r.bottom());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->drawPixmap(QPoint(r.right() - r.left() - 22, r.top() + 3), m_removePixmap);
    }
    painter->restore();
}

// The height of 22 fits the 16 pixel icon, which paint() places 3 pixels below the top, leaving 3
// below it.
QSize FeedbackAttachmentsDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.fontMetrics.horizontalAdvance(option.text) + 22, 22);
}

// The view offers mouse events to the delegate even with editing switched off, so the drawn button
// needs no widget of its own. It acts on the press, and returning true tells the view that the
// event is used up.
bool FeedbackAttachmentsDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                              const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const QPoint position = static_cast<QMouseEvent *>(event)->position().toPoint();
    if (!buttonRect(option.rect).contains(position))
        return false;
    // removeAttachment() runs inside this emit and may delete the row, so the index must not be
    // used afterwards.
    emit buttonPressed(index);
    return true;
}

// ---- form behaviour ----

FeedbackWidget::FeedbackWidget(const QString &fullName, const FeedbackDelivery &delivery, const QString &subject,
                               const QString &attachment, QWidget *parent)
    : TranslatableWidget<QDialog, Ui::FeedbackWidget>(parent, Qt::Dialog | Qt::WindowTitleHint |
                                                                  Qt::WindowMaximizeButtonHint |
                                                                  Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      m_fullName(fullName),
      m_delivery(delivery)
{
    ui.subjectEdit->setText(subject);
    // The header needs m_fullName and m_delivery, which are initialised only after the base
    // constructor has finished, so the texts are filled in here.
    retranslate();

    // A view does not take ownership of its model or delegate, so both are made children of the
    // form.
    m_attachmentModel = new QStringListModel(this);
    m_attachmentDelegate = new FeedbackAttachmentsDelegate(this);
    Talvik::ShrinkWrappedListView *list = ui.attachmentsListView;
    list->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    list->setItemDelegate(m_attachmentDelegate);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // String list items are editable by default. A path edited in place would no longer match its
    // entry in m_attachments, and removeAttachment() finds entries by their text.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setModel(m_attachmentModel);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    ui.sendButton->setEnabled(false);
    // The address field owns the validator but does not have it installed, so typing is not
    // restricted and editingFinished is not held back. checkAddress() consults it instead.
    m_addressValidator = new QRegularExpressionValidator(addressPattern(), ui.emailAddressEdit);

    // A path that does not exist is dropped by addAttachment(), so the list's visibility is
    // decided by what was really added, not by the argument.
    if (!attachment.isEmpty())
        addAttachment(attachment);
    if (m_attachments.isEmpty())
        list->hide();

    connect(ui.sendButton, &QPushButton::clicked, this, &FeedbackWidget::send);
    connect(ui.cancelButton, &QPushButton::clicked, this, &QDialog::close);
    connect(ui.addAttachmentButton, &QPushButton::clicked, this, &FeedbackWidget::chooseAttachments);
    // Checked on every change: a check only when editing finished left Send
    // disabled under the mouse for the first click after typing.
    connect(ui.emailAddressEdit, &QLineEdit::textChanged, this, &FeedbackWidget::checkAddress);
    connect(ui.emailAddressEdit, &QLineEdit::editingFinished, this, &FeedbackWidget::checkAddress);
    connect(m_attachmentDelegate, &FeedbackAttachmentsDelegate::buttonPressed, this, &FeedbackWidget::removeAttachment);

    if (!m_delivery.canSend())
        logLine(LogLevel::Warning, "This build has no feedback delivery settings; the feedback form cannot send");
}

FeedbackWidget::~FeedbackWidget()
{
    // QDialog's destructor hides the form, and the address field's focus-out
    // then finishes its editing after this part of the object is gone.
    disconnect(ui.emailAddressEdit, nullptr, this, nullptr);
}

bool FeedbackWidget::isValidAddress(const QString &text)
{
    QString copy = text;
    int position = 0;
    QRegularExpressionValidator validator(addressPattern());
    return validator.validate(copy, position) == QValidator::Acceptable;
}

// Passing both values to one arg() call fills them in together, so a "%2" inside the product name
// would not be taken for the recipient's place. Without delivery settings there may be no
// recipient to name, and the other text replaces the whole header.
void FeedbackWidget::retranslate()
{
    setWindowTitle(QCoreApplication::translate("QDialog", "Send Feedback"));
    QString header =
        QCoreApplication::translate(
            "QDialog", "Thank you for sending feedback on %1. Please let us know your thoughts on the product.\n"
                       "Please provide an email address so we can contact you about your feedback.\n"
                       "If you don't want to use this built in form, please send email to %2")
            .arg(m_fullName, m_delivery.recipient);
    if (!m_delivery.canSend())
        header = QCoreApplication::translate("QDialog",
                                             "This copy of %1 was built without the settings for sending feedback, "
                                             "so this form cannot send it.")
                     .arg(m_fullName);
    ui.headerLabel->setText(header);
}

void FeedbackWidget::checkAddress()
{
    // The address can still be edited while a mail is under way; without this test a keystroke
    // would enable Send again.
    if (m_sending || !m_delivery.canSend()) {
        ui.sendButton->setEnabled(false);
        return;
    }
    QString text = ui.emailAddressEdit->text();
    int position = 0;
    ui.sendButton->setEnabled(m_addressValidator->validate(text, position) == QValidator::Acceptable);
}

// Paths are compared as exact text and added once. That keeps each row's text unique, which
// removeAttachment() relies on to drop the entry belonging to the clicked row.
void FeedbackWidget::addAttachment(const QString &path)
{
    if (QFileInfo::exists(path) && !m_attachments.contains(path)) {
        m_attachments << path;
        // The count before the insertion is the new row's index: with two rows present, row 2 is
        // inserted and then filled. Both lists grow at the end and so keep the same order.
        const int row = m_attachmentModel->rowCount();
        m_attachmentModel->insertRows(row, 1);
        m_attachmentModel->setData(m_attachmentModel->index(row), path, Qt::EditRole);
    }
    if (!m_attachments.isEmpty())
        ui.attachmentsListView->show();
}

void FeedbackWidget::removeAttachment(const QModelIndex &index)
{
    // Read before the row goes, since the index is no longer valid after removeRows(). The row is
    // removed only if m_attachments held the path.
    const QString text = index.data(Qt::DisplayRole).toString();
    if (m_attachments.removeOne(text))
        m_attachmentModel->removeRows(index.row(), 1);
    if (m_attachments.isEmpty())
        ui.attachmentsListView->hide();
}

void FeedbackWidget::chooseAttachments()
{
    const QStringList paths = Talvik::getOpenFileNames(
        this, Talvik::RememberedPath(QStringLiteral("File/LastFeedbackFile"), QStandardPaths::DocumentsLocation),
        QString(), QStringLiteral("Choose Attachment"));
    // An empty choice changes nothing, and files already attached are skipped by addAttachment().
    for (const QString &path : paths)
        addAttachment(path);
}

// Does not check the address itself: it relies on checkAddress() keeping Send disabled until the
// address is acceptable.
void FeedbackWidget::send()
{
    if (m_sending || !m_delivery.canSend())
        return;
    // Made on the first send and kept for retries, so the status signal is connected once;
    // connecting at each try would report one result several times. As a child of the form, the
    // mailer is destroyed with it.
    if (!m_mailer) {
        m_mailer = new Net::Mailgun(m_delivery.mailgun, this);
        connect(m_mailer, qOverload<bool>(&Net::Mailgun::mailStatus), this, &FeedbackWidget::onMailStatus);
    }
    // Set before the mail is handed over: if the status arrived during sendMail(), setting it
    // afterwards would leave the form locked.
    m_sending = true;
    ui.sendButton->setEnabled(false);
    m_mailer->sendMail(m_delivery.sender(), m_delivery.recipient, ui.subjectEdit->text(), ui.messageEdit->toPlainText(),
                       m_attachments, {}, {}, {{QStringLiteral("Reply-To"), ui.emailAddressEdit->text()}});
}

// After a failure the form stays open with its text and attachments for another try. m_sending has
// to be cleared before checkAddress(), which otherwise keeps Send disabled; the check runs afresh
// because the address may have changed meanwhile.
void FeedbackWidget::onMailStatus(bool success)
{
    m_sending = false;
    Talvik::PromptMessage message;
    message.title = QCoreApplication::translate("QDialog", "Feedback");
    if (success) {
        message.severity = Talvik::PromptSeverity::Information;
        message.text = QCoreApplication::translate("QDialog", "Message sent ok");
        Talvik::prompter().message(message);
        close();
        return;
    }
    message.severity = Talvik::PromptSeverity::Warning;
    message.text = QCoreApplication::translate("QDialog", "Message send failed");
    Talvik::prompter().message(message);
    checkAddress();
}

void showFeedbackForm(QWidget *parent, const QString &fullName)
{
    // The empty path means no first attachment, so the list starts hidden. The form lives only for
    // this call: exec() returns once it is closed, and nothing typed is kept for the next time.
    FeedbackWidget form(fullName, FeedbackDelivery::fromBuild(), QStringLiteral("Feedback on Orvello"), QString(),
                        parent);
    form.exec();
}
