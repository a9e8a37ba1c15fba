#include "imageview.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// A plain widget reads as a client area; ours is a picture.
QAccessibleInterface* AccessibleView(const QString& className, QObject* object) {
    if (className == QLatin1String(ImageView::staticMetaObject.className()) &&
        object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

}  // namespace

ImageView::ImageView(std::int32_t width, std::int32_t height, QWidget* parent)
    : QWidget(parent), image(width, height) {
    [[maybe_unused]] static const bool accessible =
        (QAccessible::installFactory(AccessibleView), true);
    setFixedSize(width, height);
    // Drawn before the first paint, when the form fills it, so at the ratio
    // of the screen the window will open on.
    image.SetScale(devicePixelRatioF());
    image.SetOnChange([this] { update(); });
    setMouseTracking(true);
}

void ImageView::SetTipSource(TipSource source) {
    tipSource = std::move(source);
}

bool ImageView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = TipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}

// A tooltip already open follows the pointer from point to point.
void ImageView::mouseMoveEvent(QMouseEvent* event) {
    if (QToolTip::isVisible()) {
        const QString tip = TipAt(event->position().toPoint());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPosition().toPoint(), tip, this);
    }
    QWidget::mouseMoveEvent(event);
}

QString ImageView::TipAt(QPoint position) const {
    if (!tipSource) return {};
    // The bitmap's pixel under the middle of the pointer's layout pixel.
    const double scale = image.Scale();
    const auto x = std::int32_t(std::floor((position.x() + 0.5) * scale));
    const auto y = std::int32_t(std::floor((position.y() + 0.5) * scale));
    return QString::fromStdString(tipSource(x, y));
}

void ImageView::paintEvent(QPaintEvent*) {
    // A window moved to a screen of another ratio paints anew: the bitmap
    // follows before it is shown, and is never resampled.
    if (const double ratio = devicePixelRatioF(); ratio != image.Scale()) {
        image.SetScale(ratio);
        emit Rescaled();
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image.Picture());
}

}  // namespace platform
