#include "../edit_commands/edit_commands_test_support.h"

#include "application_framework/gui/style/tamsel_style.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "kiv/media_metadata_source.h"

#include "orvello_test/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

struct NoMetaData : Kiv::MediaMetaDataSource
{
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

class UndoDialogScreenshot : public EditCommandsTest::LocationTest
{};

// The editor over the button row, for a new playlist: Save and Apply are on
// and the last button reads Cancel.
TEST_F(UndoDialogScreenshot, NewPlaylist)
{
    auto *style = new Tamsel::TamselStyle;
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
    QApplication::setFont(Tamsel::TamselStyle::standardFont);

    NoMetaData metaData;
    // The editor outlives the dialog, as the views' editors do.
    QLabel editor(QStringLiteral("Playlist editor"));
    UndoDialog dialog(&metaData);
    editor.setAlignment(Qt::AlignCenter);
    dialog.setContentWidget(&editor);
    ASSERT_TRUE(dialog.controller().createPlaylist());
    dialog.updateWindowTitle();
    dialog.updateButtons();
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
    EXPECT_EQ(dialog.cancelButton()->text(), "Cancel");
    OrvelloTest::expectScreenshot(dialog, "undo_dialog", UndoDialog::defaultGeometry().size());
}

} // namespace
