#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace Talvik {

// A picture with an optional caption drawn over it, such as the header of the
// launch dialog. It asks for the picture's logical size, widened or heightened
// to fit the caption.
class CaptionedPixmap : public QWidget
{
    Q_OBJECT

public:
    explicit CaptionedPixmap(QWidget *parent = nullptr);

    void setPixmap(const QPixmap &pixmap);
    void setCaption(const QString &caption);
    void setCaptionAlignment(Qt::Alignment alignment);
    void setCaptionColour(const QColor &colour);

    const QPixmap &pixmap() const { return m_pixmap; }
    const QString &caption() const { return m_caption; }
    Qt::Alignment captionAlignment() const { return m_captionAlignment; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
    QString m_caption;
    Qt::Alignment m_captionAlignment = Qt::AlignLeft | Qt::AlignTop;
};

} // namespace Talvik
