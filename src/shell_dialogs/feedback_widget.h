#pragma once

#include "net/mailgun.h"
#include "talvik_widgets/translatable_widget.h"

#include <QDialog>
#include <QPixmap>
#include <QRegularExpression>
#include <QStringList>
#include <QStyledItemDelegate>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRegularExpressionValidator;
class QStringListModel;
class QVBoxLayout;

namespace Talvik {
class ShrinkWrappedListView;
}

namespace Ui {

struct FeedbackWidget
{
    QVBoxLayout *verticalLayout = nullptr;
    QLabel *headerLabel = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *emailAddressLabel = nullptr;
    QLineEdit *emailAddressEdit = nullptr;
    QLabel *subjectLabel = nullptr;
    QLineEdit *subjectEdit = nullptr;
    QLabel *attachmentLabel = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QPushButton *addAttachmentButton = nullptr;
    Talvik::ShrinkWrappedListView *attachmentsListView = nullptr;
    QLabel *messageLabel = nullptr;
    QPlainTextEdit *messageEdit = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *sendButton = nullptr;
    QPushButton *cancelButton = nullptr;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

} // namespace Ui

// Where feedback goes and through which delivery account. Without the
// build's secrets it is incomplete, and the form says it cannot send.
struct FeedbackDelivery
{
    QString recipient;
    Net::MailgunSettings mailgun;

    static FeedbackDelivery fromBuild();
    bool canSend() const;
    // The fixed sender on the delivery domain: the service sends only as its
    // own domain, and the user's address goes in Reply-To.
    QString sender() const;
};

// Draws each attachment row with its name and a remove button at its end.
class FeedbackAttachmentsDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit FeedbackAttachmentsDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The remove button of a row, in the list's coordinates.
    static QRect buttonRect(const QRect &row);

signals:
    void buttonPressed(const QModelIndex &index);

private:
    QPixmap m_removePixmap;
};

// The Send Feedback form: a message to the maker with the user's address for
// a reply and optional attachments, sent through the e-mail delivery service.
class FeedbackWidget : public Talvik::TranslatableWidget<QDialog, Ui::FeedbackWidget>
{
    Q_OBJECT
public:
    FeedbackWidget(const QString &fullName, const FeedbackDelivery &delivery, const QString &subject,
                   const QString &attachment, QWidget *parent = nullptr);
    ~FeedbackWidget() override;

    // Whether the text is an address a reply can go to.
    static bool isValidAddress(const QString &text);

    void retranslate() override;
    void addAttachment(const QString &path);
    void removeAttachment(const QModelIndex &index);
    const QStringList &attachments() const { return m_attachments; }
    Ui::FeedbackWidget &form() { return ui; }

public slots:
    void send();

private:
    void checkAddress();
    void chooseAttachments();
    void onMailStatus(bool success);

    QString m_fullName;
    FeedbackDelivery m_delivery;
    QRegularExpressionValidator *m_addressValidator = nullptr;
    QStringList m_attachments;
    QStringListModel *m_attachmentModel = nullptr;
    FeedbackAttachmentsDelegate *m_attachmentDelegate = nullptr;
    Net::Mailgun *m_mailer = nullptr;
    bool m_sending = false;
};

// The Send Feedback action: the form about the product, to the build's
// recipient, run modally over the parent and then destroyed.
void showFeedbackForm(QWidget *parent, const QString &fullName);
