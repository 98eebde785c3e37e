#include "application_framework/gui/widgets/progress_overlay_widget.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include <limits>

namespace {

constexpr int panelImageSize = 88;
constexpr int panelSlice = 12;
// How far the panel reaches beyond the content on every side.
constexpr int panelOutset = 36;

QPixmap drawPanelImage()
{
    QPixmap pixmap(panelImageSize, panelImageSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The shadow is a stack of faint layers that darkens towards the panel.
    // The panel's rounded corners lie inside the corner slices, which are
    // drawn unscaled; a curve in the stretched parts would smear.
    const QRectF whole(0, 0, panelImageSize, panelImageSize);
    constexpr int panelInset = panelSlice - 4;
    for (int inset = 0; inset < panelInset; ++inset) {
        const qreal radius = panelSlice - inset;
        painter.setBrush(QColor(0, 0, 0, 7));
        painter.drawRoundedRect(whole.adjusted(inset, inset + 1, -inset, -inset + 1), radius, radius);
    }
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(whole.adjusted(panelInset, panelInset, -panelInset, -panelInset), 4, 4);
    return pixmap;
}

} // namespace

ProgressOverlayWidget::ProgressOverlayWidget(QWidget *parent) : ProgressOverlayWidget(new QProgressBar, parent)
{
}

ProgressOverlayWidget::ProgressOverlayWidget(QProgressBar *progressBar, QWidget *parent)
    : QWidget(parent), m_progressBar(progressBar)
{
    Q_ASSERT(parent);
    m_titleLabel = new QLabel(tr("Please wait..."), this);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont titleFont = font();
    titleFont.setPointSize(16);
    m_titleLabel->setFont(titleFont);

    m_detailLabel = new QLabel(this);
    m_detailLabel->setAlignment(Qt::AlignCenter);

    m_progressBar->setParent(this);
    m_progressBar->setMinimumWidth(200);
    m_progressBar->setRange(0, 0);

    m_cancelButton = new QPushButton(tr("Cancel"), this);
    connect(m_cancelButton, &QPushButton::clicked, this, &ProgressOverlayWidget::canceled);

    m_contentLayout = new QVBoxLayout;
    m_contentLayout->setSpacing(12);
    m_contentLayout->addWidget(m_titleLabel);
    m_contentLayout->addWidget(m_detailLabel);
    m_contentLayout->addWidget(m_progressBar);
    m_contentLayout->addWidget(m_cancelButton, 0, Qt::AlignRight);

    auto *grid = new QGridLayout(this);
    grid->addLayout(m_contentLayout, 1, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    if (parent) {
        parent->installEventFilter(this);
        resize(parent->size());
    }
    hide();
}

ProgressOverlayWidget::~ProgressOverlayWidget() = default;

void ProgressOverlayWidget::setProgress(std::uint64_t value, std::uint64_t maximum)
{
    // The bar counts in int; totals of bytes can be larger, so both are
    // brought into its range together, keeping their proportion.
    std::uint64_t barValue = value;
    std::uint64_t barMaximum = maximum;
    while (barMaximum > std::uint64_t(std::numeric_limits<int>::max()) ||
           (barValue > std::uint64_t(std::numeric_limits<int>::max()))) {
        barValue >>= 1;
        barMaximum >>= 1;
    }
    if (m_progressBar->maximum() != int(barMaximum))
        m_progressBar->setMaximum(int(barMaximum));
    m_progressBar->setValue(int(barValue));

    // A maximum of 0 is an operation of unknown length: busy at any value.
    if (value < maximum || maximum == 0) {
        if (isHidden()) {
            show();
            raise();
            repaint();
        }
    } else if (value == maximum) {
        if (!isHidden())
            hide();
    }
}

void ProgressOverlayWidget::setText(const QString &title, const QString &detail)
{
    m_titleLabel->setText(title);
    m_detailLabel->setText(detail);
    // A long operation keeps the event loop away, so the texts are painted
    // now or not until it ends.
    m_titleLabel->repaint();
    m_detailLabel->repaint();
}

void ProgressOverlayWidget::setCancelVisible(bool visible)
{
    m_cancelButton->setVisible(visible);
}

void ProgressOverlayWidget::bindProgressHandler(ProgressHandler &handler, ProgressOverlayWidget *overlay)
{
    handler = ProgressHandler(
        [](std::uint64_t done, std::uint64_t total, void *userData) {
            static_cast<ProgressOverlayWidget *>(userData)->setProgress(done, total);
        },
        [](const QString *title, const QString *detail, void *userData) {
            static_cast<ProgressOverlayWidget *>(userData)->setText(title ? *title : QString(),
                                                                    detail ? *detail : QString());
        },
        overlay);
}

void ProgressOverlayWidget::setBackdropRole(QPalette::ColorRole role)
{
    if (role == m_backdropRole)
        return;
    m_backdropRole = role;
    update();
}

QPixmap ProgressOverlayWidget::panelImage()
{
    static const QPixmap image = drawPanelImage();
    return image;
}

bool ProgressOverlayWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        resize(static_cast<QResizeEvent *>(event)->size());
    return QWidget::eventFilter(watched, event);
}

void ProgressOverlayWidget::showEvent(QShowEvent *event)
{
    // An open menu or list of the covered window would float above the
    // overlay and still take clicks; those of other windows stay open.
    if (QWidget *covered = parentWidget()) {
        // A parent resized while hidden sends its resize event only when it
        // is shown, which may be after this.
        resize(covered->size());
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (window->windowType() != Qt::Popup || !window->isVisible())
                continue;
            for (QWidget *ancestor = window->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
                if (ancestor == covered) {
                    window->hide();
                    break;
                }
            }
        }
    }
    QWidget::showEvent(event);
}

void ProgressOverlayWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor backdrop = palette().color(m_backdropRole);
    backdrop.setAlpha(128);
    painter.fillRect(rect(), backdrop);

    const QRect panel = m_contentLayout->geometry().adjusted(-panelOutset, -panelOutset, panelOutset, panelOutset);
    qDrawBorderPixmap(&painter, panel, QMargins(panelSlice, panelSlice, panelSlice, panelSlice), panelImage());
}
