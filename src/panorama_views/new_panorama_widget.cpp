#include "panorama_views/new_panorama_widget.h"

#include "edit_commands/panorama_commands.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/core/log.h"
#include "talvik_widgets/popover/popover.h"

#include <QKeyEvent>
#include <QShowEvent>
#include <QUndoStack>

#include <memory>

NewPanoramaWidget::NewPanoramaWidget(QWidget *parent) : TranslatableWidget(parent)
{
    ui.widthSpinBox->setRange(0, 16384);
    ui.widthSpinBox->setValue(1920);
    ui.heightSpinBox->setRange(0, 16384);
    ui.heightSpinBox->setValue(1080);
    ui.gridLayout->setAlignment(ui.addPanoramaButton, Qt::AlignRight);
    ui.addPanoramaButton->setDefault(true);
    // The popover gives the keys to a form that takes the focus: the width
    // then has it as the form opens, so that Return adds at once and typed
    // digits go to the width.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(ui.widthSpinBox);
    connect(ui.addPanoramaButton, &QPushButton::clicked, this, &NewPanoramaWidget::createPanorama);
    connect(ui.widthSpinBox, &QSpinBox::valueChanged, this, &NewPanoramaWidget::updateAddButton);
    connect(ui.heightSpinBox, &QSpinBox::valueChanged, this, &NewPanoramaWidget::updateAddButton);
}

NewPanoramaWidget::~NewPanoramaWidget() = default;

QSize NewPanoramaWidget::panoramaSize() const
{
    return QSize(ui.widthSpinBox->value(), ui.heightSpinBox->value());
}

bool NewPanoramaWidget::createPanorama()
{
    const QSize size = panoramaSize();
    if (size.isEmpty()) {
        logString(LogLevel::Info, QStringLiteral("A panorama of %1x%2 pixels was not created: it has no area")
                                      .arg(size.width())
                                      .arg(size.height()));
        return false;
    }
    auto command = std::make_unique<CreatePanoramaCommand>(size);
    if (!command->precheck())
        return false;
    CreatePanoramaCommand *pushed = command.release();
    QUndoStack *stack = UndoController::instance()->stack();
    UndoController::instance()->push(pushed);
    // A command whose first run failed is deleted by the stack; the
    // failure was logged there, and the popover stays for another try.
    if (stack->index() == 0 || stack->command(stack->index() - 1) != pushed)
        return false;
    Talvik::Popover::close(this);
    emit panoramaCreated(pushed->panoramaId());
    return true;
}

void NewPanoramaWidget::keyPressEvent(QKeyEvent *event)
{
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!enter) {
        TranslatableWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (ui.addPanoramaButton->isEnabled())
        ui.addPanoramaButton->click();
}

void NewPanoramaWidget::showEvent(QShowEvent *event)
{
    TranslatableWidget::showEvent(event);
    // Typed digits replace the width rather than add to it.
    ui.widthSpinBox->selectAll();
}

void NewPanoramaWidget::updateAddButton()
{
    ui.addPanoramaButton->setEnabled(!panoramaSize().isEmpty());
}
