// The failure messages join what failed and why with the colon and full stop
// of the language shown, not with English punctuation around translated
// words.
#include "application_framework/gui/app/talvik_app_texts.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QString>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

TEST(FailureSentences, EachLanguagePutsItsOwnColonAndFullStop)
{
    const struct
    {
        QString catalogue;
        QString sentence;
        QString inStep;
    } cases[] = {
        {QString(), QStringLiteral("A: b."), QStringLiteral("A. B: c.")},
        {QStringLiteral(":/languages/orvello_fr-FR.qm"), QStringLiteral("A : b."), QStringLiteral("A. B : c.")},
        {QStringLiteral(":/languages/orvello_ja-JP.qm"), QStringLiteral("A：b。"), QStringLiteral("A。B：c。")},
        {QStringLiteral(":/languages/orvello_zh-CN.qm"), QStringLiteral("A：b。"), QStringLiteral("A。B：c。")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.catalogue.toStdString());
        QTranslator translator;
        if (!c.catalogue.isEmpty()) {
            ASSERT_TRUE(translator.load(c.catalogue));
            QCoreApplication::installTranslator(&translator);
        }
        const auto restore = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        // A reason or step that ends its own sentence gives up its full stop,
        // in either script, so that none is doubled.
        EXPECT_EQ(TalvikAppTexts::failureSentence(QStringLiteral("A"), QStringLiteral("b.")), c.sentence);
        EXPECT_EQ(TalvikAppTexts::failureSentence(QStringLiteral("A"), QStringLiteral("b")), c.sentence);
        EXPECT_EQ(TalvikAppTexts::failureInStepSentence(QStringLiteral("A"), QStringLiteral("B."), QStringLiteral("c")),
                  c.inStep);
        EXPECT_EQ(
            TalvikAppTexts::failureInStepSentence(QStringLiteral("A"), QStringLiteral("B。"), QStringLiteral("c.")),
            c.inStep);
    }
}

} // namespace
