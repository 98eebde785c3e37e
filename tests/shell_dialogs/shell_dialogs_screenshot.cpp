#include "shell_dialogs/about_widget.h"
#include "shell_dialogs/feedback_widget.h"

#include "orvello_test/screenshot.h"
#include "orvello_test/temp_dir.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ShellDialogsScreenshot, AboutBox)
{
    std::unique_ptr<QWidget> box(makeAboutBox(nullptr, QStringLiteral("Orvello"), QStringLiteral("Quenta Orvello")));
    OrvelloTest::expectScreenshot(*box, QStringLiteral("about_box"), QSize(700, 800));
}

TEST(ShellDialogsScreenshot, FeedbackForm)
{
    OrvelloTest::TempDir dir;
    const QString log = dir.writeFile(QStringLiteral("Orvello log 2024-03-07.txt"), "log");
    const FeedbackDelivery delivery{QStringLiteral("feedback@orvello.example"),
                                    Net::MailgunSettings{QStringLiteral("mg.orvello.example"), QStringLiteral("key"),
                                                         QStringLiteral("api.mailgun.net"), QStringLiteral("https")}};
    FeedbackWidget form(QStringLiteral("Quenta Orvello"), delivery, QStringLiteral("Feedback on Orvello"), log);
    form.form().emailAddressEdit->setText(QStringLiteral("ada+shows@example.com"));
    form.form().messageEdit->setPlainText(QStringLiteral("The schedule view could show the sunset times."));
    OrvelloTest::expectScreenshot(form, QStringLiteral("feedback_form"), QSize(572, 464));
}

}  // namespace
